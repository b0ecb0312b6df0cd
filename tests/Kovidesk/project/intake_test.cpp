// A description from outside is read once by a conforming parser and written back escaped; the
// flows that ship its files stop when their walk read less than the whole.
#include <gtest/gtest.h>

#include <filesystem>

#include "Kovidesk/base/KoviProject.h"
#include "Kovidesk/project/DescriptionIntake.h"
#include "Kovidesk/project/ProjectDescription.h"
#include "Kovidesk/project/ProjectFlows.h"
#include "Kovidesk/publish/ReleaseFlow.h"
#include "Kovidesk/publish/WebExport.h"
#include "Kovidesk/xml/XmlTree.h"
#include "TempFolder.h"
#include "fakes/ScriptedUi.h"
#include "protocol/MakerProtocol.h"

namespace fs = std::filesystem;

namespace kovi::test {
namespace {

// Elements nested depth deep, as the maker writes them.
std::string Nested(size_t depth) {
  std::string text;
  text.reserve(depth * 7);
  for (size_t i = 1; i < depth; ++i) text += "<a>";
  text += "<a/>";
  for (size_t i = 1; i < depth; ++i) text += "</a>";
  return text;
}

std::string Versioned(int version) { return "<m version=\"" + std::to_string(version) + "\"/>"; }

// Each entity ten of the one before: a few hundred bytes that expand to gigabytes.
const char* kEntityBomb = R"(<?xml version="1.0"?>
<!DOCTYPE m [<!ENTITY a "lol"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;"><!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;">
<!ENTITY d "&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;"><!ENTITY e "&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;">]>
<m title="&e;"><coverPage letfBg="&e;"/></m>)";

// As the editing movie writes one: every escape, a reference for a line break in a value, a
// comment and a CDATA section holding markup, Windows line ends.
const char* kAsTheMovieWrites =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<magazine version=\"1\" title=\"a &amp; b "
    "&lt;c&gt; &quot;d&quot; it's\" "
    "note=\"x&#10;y\"><!-- a < b --><coverPage letfBg=\"\" rightBg=\"\" musicBg=\"\"><element "
    "elementType=\"text\">"
    "<content>5 &gt; 3 "
    "&amp;&lt;</content><content><![CDATA[<b>]]></content></element></coverPage><?kovi "
    "x?></magazine>\r\n";

TEST(DescriptionIntakeTest, WhatIsReadSafelyComesBackEscapedTheRestIsRefusedWithTheReason) {
  const struct {
    const char* name;
    std::string in;
    std::string out;      // when taken in
    const char* refused;  // the reason's message, when refused
  } cases[] = {
      {"as the movie writes it", kAsTheMovieWrites, kAsTheMovieWrites, nullptr},
      {"raw '>' and '<' of an older project",
       "<m><catalogue><item title=\"<foobar>\" page=\"0\"/><item title='x > y' "
       "page=\"1\"/></catalogue></m>",
       "<m><catalogue><item title=\"&lt;foobar&gt;\" page=\"0\"/><item title=\"x &gt; y\" "
       "page=\"1\"/></catalogue></m>",
       nullptr},
      {"a character reference in a path",
       "<m><coverPage letfBg=\"pictureLib\\&#x5c4b;&#46;jpg\"/></m>",
       "<m><coverPage letfBg=\"pictureLib\\屋.jpg\"/></m>", nullptr},
      {"as deep as allowed", Nested(kMaxXmlDepth), Nested(kMaxXmlDepth), nullptr},
      {"one level deeper", Nested(kMaxXmlDepth + 1), "", kDescriptionTooDeep},
      {"a million levels deep", Nested(1000000), "", kDescriptionTooDeep},
      {"an entity bomb", kEntityBomb, "", kDescriptionDefinesEntities},
      {"the format version the maker knows", Versioned(desc::kFormatVersion),
       Versioned(desc::kFormatVersion), nullptr},
      {"a newer format version", Versioned(desc::kFormatVersion + 1), "", kDescriptionTooNew},
      {"an end tag missing", "<magazine><coverPage letfBg=\"\"></magazine>", "",
       kDescriptionNotWellFormed},
      {"empty", "", "", kDescriptionNotWellFormed},
      {"no element", "plain words", "", kDescriptionNotWellFormed},
      {"two roots", "<a/><b/>", "", kDescriptionNotWellFormed},
      {"text after the root", "<a/>junk", "", kDescriptionNotWellFormed},
      {"an attribute twice", "<a b=\"1\" b=\"2\"/>", "", kDescriptionNotWellFormed},
      {"a bare '&' in a value, as the parser reads it", "<a b=\"R&D\"/>", "<a b=\"R&amp;D\"/>",
       nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const DescriptionIntake intake = TakeInDescription(c.in);
    EXPECT_EQ(intake.ok, c.refused == nullptr) << intake.problem;
    if (c.refused == nullptr) {
      EXPECT_EQ(intake.text, c.out);
      continue;
    }
    EXPECT_TRUE(intake.text.empty());
    const std::string reason = Tr(c.refused);
    EXPECT_EQ(intake.problem.substr(0, reason.find('{')), reason.substr(0, reason.find('{')))
        << intake.problem;
  }
}

// The walk of an older project with a raw '>' stops at it; taken in first, it reads to its end.
TEST(DescriptionIntakeTest, TheWalkReadsARepairedDescriptionWhole) {
  const std::string older =
      "<m><coverPage title=\"<foobar>\" letfBg=\"pictureLib\\c.jpg\" rightBg=\"\" musicBg=\"\"/>"
      "<pages><page letfBg=\"pictureLib\\p.jpg\" rightBg=\"\" musicBg=\"\"/></pages></m>";
  EXPECT_EQ(ListResources(older), std::vector<std::string>{});
  const DescriptionIntake intake = TakeInDescription(older);
  ASSERT_TRUE(intake.ok) << intake.problem;
  EXPECT_EQ(ListResources(intake.text),
            (std::vector<std::string>{"pictureLib\\c.jpg", "pictureLib\\p.jpg"}));
}

class WholeWalkTest : public ::testing::Test {
 protected:
  WholeWalkTest() : paths(temp.base()) {
    fs::create_directories(fs::path(paths.ResourcesFolder()) / "pictureLib");
    WriteFile(fs::path(paths.ResourcesFolder()) / "pictureLib/c.jpg", "picture");
    WriteFile(WebPlayerFolder(paths) + "index.html", "<html></html>");
  }
  TempFolder temp;
  AppPaths paths;
  ScriptedUi ui;
};

// Handed a description it cannot read whole (as no intake would let through), or unable to stage
// a file the libraries hold, a save, a release and a web export each fail with the reason and
// leave the old file or folder as it was.
TEST_F(WholeWalkTest, SaveReleaseAndExportFailUnlessTheWalkReadAndStagedEverything) {
  const std::string unread = "<m><coverPage title=\"<x>\" letfBg=\"pictureLib\\c.jpg\"/></m>";
  const std::string whole =
      "<m><coverPage letfBg=\"pictureLib\\c.jpg\" rightBg=\"\" musicBg=\"\"/></m>";
  const fs::path archive = temp.path() / "old.kvd";
  const fs::path magazine = temp.path() / "old.exe";
  const fs::path site = temp.path() / "site";
  WriteFile(archive, "the old project");
  WriteFile(magazine, "the old magazine");

  StagingReport report;
  CollectResources(paths, unread, nullptr, {}, &report);
  EXPECT_FALSE(report.whole);
  CollectResources(paths, whole, nullptr, {}, &report);
  EXPECT_TRUE(report.Ok());

  // A file where the staging folder needs its picture folder: the library's picture cannot go in.
  auto blockStaging = [&] {
    WriteFile(fs::path(paths.StagingFolder()) / "pictureLib", "in the way");
  };
  const struct {
    const char* name;
    std::string description;
    bool blocked;
    std::string says;
  } cases[] = {
      {"unread", unread, false, Tr(kDescriptionUnread)},
      {"unstaged", whole, true, Tr(kFilesUnstaged) + "\npictureLib\\c.jpg"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.blocked) blockStaging();
    SaveOutcome saved =
        CProjectFlows::WriteProjectArchive(paths, c.description, archive.string(), ui);
    EXPECT_EQ(saved.result, WorkResult::Failed);
    EXPECT_EQ(saved.problem, c.says);
    EXPECT_EQ(ReadFile(archive), "the old project");
    EXPECT_FALSE(fs::exists(paths.StagingFolder()));

    if (c.blocked) blockStaging();
    CKoviProject project;
    project.m_strPath = magazine.string();
    project.m_strDescription = c.description;
    ReleaseResult released = CReleaseFlow::BuildReleaseQuietly(paths, project, ui);
    EXPECT_EQ(released.error, ReleaseError::NotStaged);
    EXPECT_EQ(released.detail, c.says);
    EXPECT_EQ(project.m_strDescription, c.description);  // no video name rewritten
    EXPECT_EQ(ReadFile(magazine), "the old magazine");

    // The export empties the staging folder before its walk: only the unread case reaches it.
    if (c.blocked) continue;
    WebExportResult exported = ExportWebSite(paths, c.description, site.string());
    EXPECT_EQ(exported.error, WebExportError::NotStaged);
    EXPECT_EQ(exported.detail, c.says);
    for (const auto& entry : fs::directory_iterator(temp.path()))
      EXPECT_EQ(entry.path().filename().string().find("site"), std::string::npos) << entry.path();
  }
}

}  // namespace
}  // namespace kovi::test
