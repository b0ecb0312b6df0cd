// Differential: the staging walk (over the maker's own XML document) names exactly the files a
// conforming parser finds. Each input is tried twice: as a description text taken in as one from
// outside would be, and as the choices of a generated description (any characters in titles,
// texts and paths, any mix of groups, pages and elements) written by the maker's writer.
// A difference aborts with both lists; the crashing input then stays in the corpus.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Kovidesk/project/DescriptionIntake.h"
#include "Kovidesk/project/ProjectDescription.h"
#include "Kovidesk/xml/XmlTree.h"
#include "tests/Kovidesk/project/GeneratedDescriptions.h"

namespace {

void Check(const std::string& taken, const std::vector<std::string>& expected) {
  const std::vector<std::string> walked = kovi::ListResources(taken);
  if (walked == expected) return;
  fprintf(stderr, "the walk of\n%s\nnames %zu files, a conforming parser finds %zu:\n",
          taken.c_str(), walked.size(), expected.size());
  for (const std::string& f : walked) fprintf(stderr, "  walk: %s\n", f.c_str());
  for (const std::string& f : expected) fprintf(stderr, "  parser: %s\n", f.c_str());
  abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const kovi::DescriptionIntake intake = kovi::TakeInDescription(input);
  if (intake.ok) {
    pugi::xml_document doc;
    if (!kovi::ReadXmlTree(doc, intake.text).Ok()) abort();  // the maker's own text must read back
    Check(intake.text, kovi::test::WalkedFiles(doc));
  }

  kovi::test::Choices choices(input);
  pugi::xml_document generated;
  kovi::test::GenerateDescription(choices, generated);
  std::string written;
  kovi::WriteXmlTree(generated, written);
  Check(written, kovi::test::WalkedFiles(generated));
  return 0;
}
