// libFuzzer target for CXmlDocument. The first byte picks the code page and the element and
// attribute to edit; the rest is the document text. Beyond "no crash", it checks that every parsed
// position points at the markup it names, that navigation and reads stay inside the text, and that
// after SetAttribute the shifted positions equal those of a fresh parse of the edited text.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Kovidesk/xml/XmlDocument.h"
#include "Kovidesk/xml/XmlDocumentInternals.h"

namespace {

using kovi::CodePage;
using kovi::CXmlDocument;
using kovi::XmlDocumentInternals;
using kovi::XmlSlot;

const char* const kNames[] = {"a", "b", "name", "names", "id", "v", "\xB1\x5C"};

void Check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "xml_fuzz: %s\n", what);
    std::abort();
  }
}

void CheckSlots(const CXmlDocument& doc) {
  const std::string& text = doc.GetText();
  const auto& slots = XmlDocumentInternals::Slots(doc);
  const int32_t used = XmlDocumentInternals::FreeSlot(doc);
  const int32_t n = static_cast<int32_t>(text.size());
  Check(used >= 1 && static_cast<size_t>(used) <= slots.size(), "free slot inside the table");
  for (int32_t i = 1; i < used; ++i) {
    const XmlSlot& s = slots[static_cast<size_t>(i)];
    Check(s.startTagBegin >= 0 && s.startTagBegin < s.startTagEnd && s.endTagEnd < n,
          "element inside the text");
    Check(text[static_cast<size_t>(s.startTagBegin)] == '<', "start tag begins with '<'");
    Check(text[static_cast<size_t>(s.startTagEnd)] == '>', "start tag ends with '>'");
    Check(text[static_cast<size_t>(s.endTagEnd)] == '>', "end tag ends with '>'");
    if (s.startTagEnd == s.endTagBegin + 1) {
      Check(s.endTagEnd == s.startTagEnd && text[static_cast<size_t>(s.endTagBegin)] == '/',
            "empty element");
    } else {
      Check(s.endTagBegin > s.startTagEnd && s.endTagEnd > s.endTagBegin,
            "end tag after start tag");
      Check(text[static_cast<size_t>(s.endTagBegin)] == '<', "end tag begins with '<'");
    }
    Check(s.parent >= 0 && s.parent < i, "parent before child");
    Check(s.firstChild == 0 || (s.firstChild > i && s.firstChild < used),
          "first child after parent");
    Check(s.nextSibling == 0 || (s.nextSibling > i && s.nextSibling < used),
          "sibling after sibling");
  }
}

bool SameSlots(const CXmlDocument& a, const CXmlDocument& b) {
  const int32_t used = XmlDocumentInternals::FreeSlot(a);
  if (used != XmlDocumentInternals::FreeSlot(b)) return false;
  const auto& x = XmlDocumentInternals::Slots(a);
  const auto& y = XmlDocumentInternals::Slots(b);
  if (x[0].firstChild != y[0].firstChild) return false;
  for (int32_t i = 1; i < used; ++i) {
    const XmlSlot& s = x[static_cast<size_t>(i)];
    const XmlSlot& t = y[static_cast<size_t>(i)];
    if (s.startTagBegin != t.startTagBegin || s.startTagEnd != t.startTagEnd ||
        s.endTagBegin != t.endTagBegin || s.endTagEnd != t.endTagEnd || s.parent != t.parent ||
        s.firstChild != t.firstChild || s.nextSibling != t.nextSibling)
      return false;
  }
  return true;
}

// Visits every element in start-tag order with the navigation calls; stops on `target` (slot
// order) and returns whether it was reached. Reads attributes, content and children on the way.
bool Walk(CXmlDocument& doc, int32_t target, std::string& reads) {
  doc.ResetPosition();
  if (!doc.FindNext()) return false;
  for (int32_t visited = 1;; ++visited) {
    if (visited == target) return true;
    for (const char* name : kNames) reads += doc.GetAttribute(name);
    reads += doc.GetContent();
    CXmlDocument copy(doc);  // a sub-reader running through the children
    while (copy.FindNextChild()) reads += copy.GetChildContent() + copy.GetChildAttribute("name");
    Check(doc.EnterElement(), "enter the current element");
    if (doc.FindNext()) continue;
    Check(doc.LeaveElement(), "leave back to the element");
    while (!doc.FindNext()) {
      if (!doc.LeaveElement()) return false;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t control = data[0];
  const CodePage codePage = (control & 1) ? CodePage::Cp936 : CodePage::Utf8;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  CXmlDocument doc(codePage);
  const bool parsed = doc.Parse(text);
  Check(doc.GetText() == text, "text kept");

  // Plain ASCII reads the same in both code pages: the UTF-8 shortcuts (memchr, memmem, the end
  // tag compared in place) must decide exactly as the character-stepping code.
  if (std::all_of(text.begin(), text.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    CXmlDocument other(codePage == CodePage::Utf8 ? CodePage::Cp936 : CodePage::Utf8);
    Check(other.Parse(text) == parsed, "same result in both code pages");
    Check(other.GetErrorText() == doc.GetErrorText(), "same error in both code pages");
    if (parsed) Check(SameSlots(doc, other), "same positions in both code pages");
  }
  if (!parsed) {
    Check(!doc.FindNext() && !doc.FindNextChild(), "no element after a failed parse");
    return 0;
  }
  Check(!doc.GetText().empty(), "parsed text is not empty");
  CheckSlots(doc);

  std::string reads;
  Walk(doc, 0, reads);

  // Edit one element: which one and which attribute come from the control byte; the value is the
  // last bytes of the input.
  const int32_t elements = XmlDocumentInternals::FreeSlot(doc) - 1;
  const int32_t target = 1 + static_cast<int32_t>((control >> 1) % static_cast<unsigned>(elements));
  const char* name = kNames[(control >> 4) % (sizeof kNames / sizeof kNames[0])];
  const std::string value(text.substr(text.size() > 12 ? text.size() - 12 : 0));
  Check(Walk(doc, target, reads), "walk reaches every element");
  Check(XmlDocumentInternals::GetPosition(doc).currentSlot == target, "walk stands on its target");

  const std::string before = doc.GetAttribute(name);
  if (!doc.SetAttribute(name, value)) return 0;
  CheckSlots(doc);
  if (!before.empty()) Check(doc.GetAttribute(name) == value, "edited value reads back");

  CXmlDocument fresh(codePage);
  Check(fresh.Parse(doc.GetText()), "edited text parses again");
  Check(SameSlots(doc, fresh), "shifted positions equal a fresh parse");
  std::string freshReads;
  std::string editedReads;
  Walk(doc, 0, editedReads);
  Walk(fresh, 0, freshReads);
  Check(editedReads == freshReads, "edited and fresh documents read the same");
  return 0;
}
