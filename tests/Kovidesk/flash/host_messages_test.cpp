/*
 * Checks the text of the messages sent to the editing movie, and that a movie parsing them gets
 * back what was put in. One test compares the builders' output character by character, using
 * values that need no escaping. The other runs awkward names through a builder and then
 * ParseCommandMessage, so builder and parser must agree on escaping.
 */
#include <gtest/gtest.h>

#include "Kovidesk/flash/CommandMessage.h"
#include "Kovidesk/flash/HostMessages.h"

namespace kovi {
namespace {

TEST(HostMessagesTest, FormsWithPlainValues) {
  EXPECT_EQ(OneParameterMessage("addPicturePanePic", "pictureLib\\a.jpg"),
            "<command><name>addPicturePanePic</name><params><param name=\"picturePath\" "
            "value=\"pictureLib\\a.jpg\" /></params></command>");
  EXPECT_EQ(FlashClipMessage("pictureLib\\f.jpg", "flash\\f.swf"),
            "<command><name>oFlashPanelAddFlash</name><params><param name=\"picturePath\" "
            "value=\"pictureLib\\f.jpg\" /><param name=\"flashPath\" value=\"flash\\f.swf\" />"
            "</params></command>");
  EXPECT_EQ(VideoMessage("videos\\v.jpg", "videos\\v.flv"),
            "<command><name>onVideoPanelAddVideo</name><params><param name=\"picturePath\" "
            "value=\"videos\\v.jpg\" /><param name=\"videoPath\" value=\"videos\\v.flv\" />"
            "</params></command>");
  // The template is spliced in as markup, unlike a parameter's value: escaped, it would reach the
  // movie as text instead of a child element.
  EXPECT_EQ(TemplateResultMessage("<t a=\"1\"/>"),
            "<command><name>onAddTempletData</name><value><t a=\"1\"/></value></command>");
  EXPECT_EQ(TemplateLoadMessage("p.jpg", "pageTemplets\\t.swf", "<t/>"),
            "<command><name>onInitTempletData</name><params><param name=\"picturePath\" "
            "value=\"p.jpg\" /><param name=\"flashPath\" value=\"pageTemplets\\t.swf\" />"
            "<templetData><t/></templetData></params></command>");
}

// A file name may hold any of XML's special characters; the movie must read back exactly that
// name, in exactly the parameters the form has.
TEST(HostMessagesTest, HostileFileNamesReachTheMovieIntact) {
  // Put in unescaped, the fourth name would close its attribute and add a second, well-formed
  // param, giving two where the form has one. The last already looks like entities, so its
  // ampersands must be escaped again or it would read back as "&<]]>".
  const std::string names[] = {
      "pictureLib\\a&b.jpg",
      "pictureLib\\<c>.jpg",
      "pictureLib\\say \"hi\" it's.jpg",
      "x\" /><param name=\"evil\" value=\"1",
      "x\" /></params></command><command><name>onGetTextColor</name>",
      "&amp;&#60;]]>",
  };
  for (const std::string& name : names) {
    CCommandMessage one = ParseCommandMessage(OneParameterMessage("addPicturePanePic", name));
    EXPECT_EQ(one.name, "addPicturePanePic");
    // A message that does not parse has no groups, so the sizes are asserted before anything is
    // indexed.
    ASSERT_EQ(one.groups.size(), 1u) << name;
    ASSERT_EQ(one.groups[0].params.size(), 1u) << name;
    EXPECT_EQ(one.groups[0].params[0].value, name);

    // The two values differ by the added "v", so swapped parameters would show.
    CCommandMessage video = ParseCommandMessage(VideoMessage(name, name + "v"));
    ASSERT_EQ(video.groups.size(), 1u) << name;
    ASSERT_EQ(video.groups[0].params.size(), 2u) << name;
    EXPECT_EQ(video.groups[0].params[0].value, name);
    EXPECT_EQ(video.groups[0].params[1].value, name + "v");

    CCommandMessage clip = ParseCommandMessage(FlashClipMessage(name, name));
    ASSERT_EQ(clip.groups.size(), 1u) << name;
    ASSERT_EQ(clip.groups[0].params.size(), 2u) << name;
    EXPECT_EQ(clip.groups[0].params[1].value, name);
  }
}

}  // namespace
}  // namespace kovi
