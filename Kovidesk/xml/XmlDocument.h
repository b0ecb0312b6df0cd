// CXmlDocument: one XML text held in memory, parsed into a table of element positions.
// Callers walk the tree one level at a time, read attributes and content, and set attributes
// in place; new XML is composed by the caller as text and handed to Parse.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Kovidesk/xml/XmlEscape.h"

namespace kovi {

struct XmlSlot {
  int32_t startTagBegin = 0;
  int32_t startTagEnd = 0;
  int32_t endTagBegin = 0;
  int32_t endTagEnd = 0;
  int32_t parent = 0;
  int32_t firstChild = 0;
  int32_t nextSibling = 0;
};

struct XmlToken {
  int32_t begin = 0;
  int32_t end = 0;
  int32_t next = 0;
  bool quoted = false;
};

class CXmlDocument {
 public:
  explicit CXmlDocument(CodePage codePage = CodePage::Utf8);
  CXmlDocument(const CXmlDocument& other);
  CXmlDocument& operator=(const CXmlDocument& other);
  virtual ~CXmlDocument();

  bool Parse(const char* text);
  bool Parse(std::string_view text);
  // The same, keeping the text itself rather than a copy (for long texts read once).
  bool Parse(std::string&& text);
  const std::string& GetText() const { return text; }
  // Hands the text over, leaving the document empty: for a caller done with the walk.
  std::string TakeText();
  const std::string& GetErrorText() const { return errorText; }

  void ResetPosition();
  // Where the walk stands, to come back to after looking further: far cheaper than a copy of the
  // document, which copies its text. Valid until the next Parse.
  struct Position {
    int32_t parentSlot = 0, currentSlot = 0, childSlot = 0, nodeKind = 0;
  };
  Position GetPosition() const { return {parentSlot, currentSlot, childSlot, nodeKind}; }
  void SetPosition(const Position& p) {
    parentSlot = p.parentSlot;
    currentSlot = p.currentSlot;
    childSlot = p.childSlot;
    nodeKind = p.nodeKind;
  }
  bool FindNext(const char* name = nullptr);
  bool FindNextChild(const char* name = nullptr);
  bool EnterElement();
  bool LeaveElement();

  std::string GetAttribute(const char* name) const;
  std::string GetChildAttribute(const char* name) const;
  std::string GetContent() const;
  std::string GetChildContent() const;
  bool SetAttribute(const char* name, std::string_view value);

  CodePage GetCodePage() const { return codePage; }

  // Attribute-value escaping and its inverse, as used for every value this class writes or reads.
  static std::string Escape(std::string_view value, CodePage codePage = CodePage::Utf8);
  static std::string Unescape(std::string_view value, CodePage codePage = CodePage::Utf8);

  // Positions are int32 byte indexes, so longer texts are refused by Parse.
  static constexpr size_t kMaxTextLength = 0x7FFFFFFF;

 private:
  std::string text;
  std::string errorText;
  std::vector<XmlSlot> slots;
  int32_t parentSlot = 0;
  int32_t currentSlot = 0;
  int32_t childSlot = 0;
  int32_t freeSlot = 1;
  int32_t nodeKind = 0;
  CodePage codePage;

  // Private helpers are the implementer's; see XmlDocument.cpp.
  friend class XmlDocumentInternals;

  XmlSlot& Slot(int32_t index);
  const XmlSlot& Slot(int32_t index) const;
  int32_t ParseTree();
  bool RefuseTooLong();
  int32_t ReadStartTag(int32_t parent, int32_t element, int32_t& afterSlash);
  bool ReadEndTag(int32_t element, int32_t afterSlash);
  bool Fail(const char* message, int32_t element = 0);
  bool FindCandidate(int32_t candidate, const char* name, int32_t& found) const;
  bool FindAttribute(int32_t element, std::string_view name, XmlToken& value, int32_t& stop) const;
  std::string AttributeOf(int32_t element, const char* name) const;
  std::string ContentOf(int32_t element) const;
  void ReplaceText(int32_t start, int32_t length, std::string_view insertion);
  void ShiftAfter(int32_t element, int32_t delta);
};

}  // namespace kovi
