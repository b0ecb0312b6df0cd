// Generated descriptions, written by the maker's writer and by an older one that left '>' raw in
// values: the staging walk names exactly the files a conforming parser finds in the same text.
#include <gtest/gtest.h>

#include <sstream>

#include "GeneratedDescriptions.h"
#include "Kovidesk/project/DescriptionIntake.h"
#include "Kovidesk/project/ProjectDescription.h"
#include "Kovidesk/xml/XmlTree.h"

namespace kovi::test {
namespace {

std::vector<std::string> ConformingFiles(const std::string& text) {
  pugi::xml_document doc;
  EXPECT_TRUE(doc.load_string(text.c_str(), pugi::parse_default | pugi::parse_ws_pcdata)) << text;
  return WalkedFiles(doc);
}

TEST(DescriptionDifferentialTest, TheWalkStagesWhatAConformingParserFinds) {
  size_t withFiles = 0;
  for (uint32_t seed = 0; seed < 3000; ++seed) {
    const std::string bytes = SeededBytes(seed);
    Choices choices(bytes);
    pugi::xml_document doc;
    GenerateDescription(choices, doc);
    const std::vector<std::string> generated = WalkedFiles(doc);
    if (!generated.empty()) ++withFiles;

    std::string written;
    WriteXmlTree(doc, written);
    std::ostringstream older;
    doc.save(older, "", pugi::format_raw, pugi::encoding_utf8);
    for (const std::string& text : {written, older.str()}) {
      SCOPED_TRACE("seed " + std::to_string(seed) + ": " + text);
      const DescriptionIntake intake = TakeInDescription(text);
      ASSERT_TRUE(intake.ok) << intake.problem;
      EXPECT_EQ(ListResources(intake.text), ConformingFiles(text));
      // Taken in once, a description is what the maker would write: a second time changes nothing.
      EXPECT_EQ(TakeInDescription(intake.text).text, intake.text);
    }
    // The maker's writer loses nothing the walk reads.
    EXPECT_EQ(ConformingFiles(written), generated) << written;
    EXPECT_EQ(ListResources(written), generated) << written;
    if (HasFailure()) break;
  }
  EXPECT_GT(withFiles, 1000u);
}

}  // namespace
}  // namespace kovi::test
