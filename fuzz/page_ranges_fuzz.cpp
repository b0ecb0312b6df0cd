// The web export's page scan on any text: it never reads outside the text, its pages come in order
// without overlapping, each begins with "<page" and ends with '>'. On a text as the maker writes it
// (any input taken in as one from outside), the scan finds exactly the pages a conforming parser
// finds under the root's first "pages", with the same attributes, unless it declares a document
// type, which the scan refuses. A difference aborts with the text and what differs.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "Kovidesk/project/DescriptionIntake.h"
#include "Kovidesk/publish/WebDescriptionScripts.h"
#include "protocol/MakerProtocol.h"

namespace {

std::vector<std::string> Attributes(const pugi::xml_node& node) {
  std::vector<std::string> out;
  for (const pugi::xml_attribute& a : node.attributes())
    out.push_back(std::string(a.name()) + "=" + a.value());
  return out;
}

[[noreturn]] void Differ(const std::string& text, const char* what) {
  fprintf(stderr, "the page scan of\n%s\n%s\n", text.c_str(), what);
  abort();
}

bool DeclaresType(const std::string& text) {
  pugi::xml_document doc;
  doc.load_string(text.c_str(), pugi::parse_default | pugi::parse_doctype);
  for (pugi::xml_node node : doc.children())
    if (node.type() == pugi::node_doctype) return true;
  return false;
}

void CheckShape(const std::string& text, const std::vector<kovi::PageRange>& ranges) {
  size_t after = 0;
  for (const kovi::PageRange& r : ranges) {
    if (r.begin < after || r.end <= r.begin || r.end > text.size())
      Differ(text, "gives a page out of order or bounds");
    if (text.compare(r.begin, 5, "<page") != 0 || text[r.end - 1] != '>')
      Differ(text, "gives a page that is no tag");
    after = r.end;
  }
}

void CheckAgainstParser(const std::string& text, const std::vector<kovi::PageRange>& ranges) {
  pugi::xml_document doc;
  if (!doc.load_string(text.c_str()))
    Differ(text, "is given a text the maker wrote that does not read back");
  std::vector<pugi::xml_node> pages;
  pugi::xml_node group = doc.document_element().child(kovi::desc::element::kPages);
  for (pugi::xml_node page : group.children(kovi::desc::element::kPage)) pages.push_back(page);
  if (pages.size() != ranges.size()) Differ(text, "finds another number of pages than the parser");
  for (size_t i = 0; i < pages.size(); ++i) {
    pugi::xml_document one;
    const std::string slice = text.substr(ranges[i].begin, ranges[i].end - ranges[i].begin);
    if (!one.load_string(slice.c_str())) Differ(text, "gives a page that does not read alone");
    if (Attributes(one.document_element()) != Attributes(pages[i]))
      Differ(text, "gives a page the parser reads otherwise");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  if (const auto ranges = kovi::PageRanges(input)) CheckShape(input, *ranges);

  const kovi::DescriptionIntake intake = kovi::TakeInDescription(input);
  if (!intake.ok) return 0;
  const auto ranges = kovi::PageRanges(intake.text);
  if (!ranges && !DeclaresType(intake.text))
    Differ(intake.text, "reads nothing of a text the maker wrote");
  if (!ranges) return 0;  // a document type's definitions would not travel with a page
  CheckShape(intake.text, *ranges);
  CheckAgainstParser(intake.text, *ranges);
  return 0;
}
