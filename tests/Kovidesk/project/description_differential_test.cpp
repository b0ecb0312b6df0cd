// Generated descriptions, written by the maker's writer and by an older one that left '>' raw in
// values: the staging walk names exactly the files a conforming parser finds in the same text.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "GeneratedDescriptions.h"
#include "Kovidesk/project/DescriptionIntake.h"
#include "Kovidesk/project/ProjectDescription.h"
#include "Kovidesk/xml/XmlTree.h"
#include "TempFolder.h"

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

// The corpus the movies' reader runs over too (movies/tests/description-corpus.test.ts): the maker
// stages for each description the files its companion lists.
TEST(DescriptionDifferentialTest, TheSharedCorpusNamesWhatTheWalkStages) {
  const std::filesystem::path folder =
      std::filesystem::path(KOVI_TEST_SOURCE_DIR) / "tests/cases/descriptions";
  size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.ends_with(".files.xml") || !name.ends_with(".xml")) continue;
    ++count;
    SCOPED_TRACE(name);
    const std::string text = ReadFile(entry.path());
    pugi::xml_document files;
    ASSERT_TRUE(files.load_file((folder / (name.substr(0, name.size() - 4) + ".files.xml")).c_str(),
                                pugi::parse_default | pugi::parse_ws_pcdata));
    std::vector<std::string> expected;
    for (pugi::xml_node file : files.document_element().children("file"))
      expected.emplace_back(file.text().get());
    EXPECT_EQ(TakeInDescription(text).text, text);
    EXPECT_EQ(ListResources(text), expected);
  }
  EXPECT_GE(count, 20u);
}

}  // namespace
}  // namespace kovi::test
