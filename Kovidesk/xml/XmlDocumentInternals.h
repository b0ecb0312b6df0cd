// Read access to the slot table and position of a CXmlDocument, for tests and the fuzzer only:
// callers of the document never need them.
#pragma once

#include "Kovidesk/xml/XmlDocument.h"

namespace kovi {

class XmlDocumentInternals {
 public:
  static const std::vector<XmlSlot>& Slots(const CXmlDocument& doc) { return doc.slots; }
  static int32_t FreeSlot(const CXmlDocument& doc) { return doc.freeSlot; }

  struct Position {
    int32_t parentSlot, currentSlot, childSlot, nodeKind;
    bool operator==(const Position&) const = default;
  };
  static Position GetPosition(const CXmlDocument& doc) {
    return {doc.parentSlot, doc.currentSlot, doc.childSlot, doc.nodeKind};
  }
  static void SetPosition(CXmlDocument& doc, const Position& p) {
    doc.parentSlot = p.parentSlot;
    doc.currentSlot = p.currentSlot;
    doc.childSlot = p.childSlot;
    doc.nodeKind = p.nodeKind;
  }
};

}  // namespace kovi
