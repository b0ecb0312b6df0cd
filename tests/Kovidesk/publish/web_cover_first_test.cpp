// The cover's pictures the exported page asks for itself, before the player.
#include <gtest/gtest.h>

#include "Kovidesk/publish/WebCoverFirst.h"

using namespace kovi;

namespace {

std::string Cover(const std::string& attributes, const std::string& inside,
                  const std::string& root = "pageWidth=\"400\" pageHeight=\"560\"") {
  return "<magazine " + root + "><coverPage " + attributes + ">" + inside +
         "</coverPage><pages><page rightBg=\"pictureLib\\page.jpg\"/></pages></magazine>";
}

const std::string kPicture =
    "<element elementType=\"picture\"><commonAttribute name=\"pictureLib\\boat (1).jpg\" x=\"20\" "
    "y=\"20\" width=\"200\" height=\"150\"/></element>";

TEST(WebCoverFirst, TheCoversBackgroundOnItsSideThenItsPictures) {
  struct Case {
    std::string description;
    std::vector<std::string> pictures;
  } cases[] = {
      {Cover("letfBg=\"pictureLib\\left.jpg\" rightBg=\"pictureLib\\right.jpg\"", kPicture),
       {"pictureLib/right.jpg", "pictureLib/boat (1).jpg"}},
      // A book read from the right shows its cover on the left.
      {Cover("letfBg=\"pictureLib\\left.jpg\" rightBg=\"pictureLib\\right.jpg\"", "",
             "pageWidth=\"400\" direction=\"rtl\""),
       {"pictureLib/left.jpg"}},
      // The other background stands in; a released video's "http://" names the same file.
      {Cover("letfBg=\"http://pictureLib\\left.jpg\" rightBg=\"\"", ""), {"pictureLib/left.jpg"}},
      // Texts, videos and nameless pictures ask for nothing.
      {Cover("",
             "<element elementType=\"text\"><commonAttribute name=\"a.jpg\" width=\"9\"/></element>"
             "<element elementType=\"picture\"><commonAttribute name=\"\" width=\"9\"/></element>"),
       {}},
      {"<magazine><pages><page rightBg=\"a.jpg\"/></pages></magazine>", {}},
      {"<magazine", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> found;
    for (const CoverPictureBox& box : CoverPictures(c.description)) found.push_back(box.picture);
    EXPECT_EQ(found, c.pictures) << c.description;
  }
}

TEST(WebCoverFirst, EachPictureIsOfferedItsCopiesForTheWidthItIsShown) {
  const std::string description = Cover("rightBg=\"pictureLib\\cover.jpg\"", kPicture);
  const std::vector<PictureCopies> copies = {
      {"pictureLib/cover.jpg",
       {{400, "pictureLib/cover.400w.jpg"}, {1600, "pictureLib/cover.jpg"}}}};
  const std::string html = CoverFirstHtml(description, copies);
  EXPECT_EQ(html.find("<div class=\"k-first\" hidden style=\"--k-aspect: 0.7143\">"), 0u) << html;
  // The background drawn at once, the other pictures only fetched.
  EXPECT_NE(html.find("<img alt=\"\" class=\"k-first-page\" fetchpriority=\"high\" data-k-first"),
            std::string::npos)
      << html;
  EXPECT_NE(html.find("<img alt=\"\" fetchpriority=\"high\" data-k-first=\"pictureLib\\boat"),
            std::string::npos)
      << html;
  EXPECT_NE(html.find("data-k-first=\"pictureLib\\cover.jpg\" src=\"pictureLib/cover.jpg\" "
                      "srcset=\"pictureLib/cover.400w.jpg 400w, pictureLib/cover.jpg 1600w\""),
            std::string::npos)
      << html;
  // The whole page wide, and half of it for a picture half as wide as the page.
  EXPECT_NE(html.find("calc(1.0000 * min(50vw - 16px, (100vh - 71px) * 0.7143))"),
            std::string::npos)
      << html;
  // A picture without copies: its own file, its name made an address.
  EXPECT_NE(html.find("src=\"pictureLib/boat%20%281%29.jpg\">"), std::string::npos) << html;
  EXPECT_EQ(CoverFirstHtml(Cover("", ""), copies), "");
}

}  // namespace
