#include "Kovidesk/xml/XmlDocument.h"

#include <string.h>  // memmem

#include <cstring>
#include <stdexcept>

namespace kovi {
namespace {

constexpr const char* kElementTagNotFound = "Element tag not found";
constexpr const char* kAbruptEnd = "Abrupt end within tag";
constexpr const char* kTagStartsWithQuote = "Tag starts with quote";
constexpr const char* kInvalidNode = "Invalid node";
constexpr const char* kEndOfTagNotFound = "End of tag not found";
constexpr const char* kEndTagMismatch = "End tag does not correspond to %s";
constexpr const char* kEndTagNotCompleted = "End tag not completed for element %s";
constexpr const char* kTextTooLong = "Text too long: more than 2147483647 bytes";

inline bool IsSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A GBK lead byte; the byte after it belongs to the same character whatever its value.
inline bool IsLead936(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// Bytes that end an unquoted token.
struct DelimiterTable {
  bool is[256] = {};
  constexpr DelimiterTable() {
    for (const char* s = " \t\n\r<>=\\/?!"; *s != '\0'; ++s)
      is[static_cast<unsigned char>(*s)] = true;
  }
};
constexpr DelimiterTable kDelimiters;

// Read-only view of a text that steps whole characters of its code page. In UTF-8 every byte of
// a multi-byte sequence is >= 0x80, so no such byte can equal markup and plain byte scanning (and
// memchr) is exact; in code page 936 a trail byte may be '\\', '[' or ']' and must be skipped with
// its lead byte.
class Scanner {
 public:
  Scanner(const char* data, int32_t size, CodePage codePage)
      : p(data), n(size), dbcs(codePage == CodePage::Cp936) {}

  int32_t Size() const { return n; }
  unsigned char At(int32_t i) const { return static_cast<unsigned char>(p[i]); }

  // Start of the character after the one at i. A lead byte that is the last byte counts alone.
  int32_t Next(int32_t i) const { return dbcs && IsLead936(At(i)) && i + 1 < n ? i + 2 : i + 1; }

  int32_t SkipSpace(int32_t i) const {
    while (i < n && IsSpace(At(i))) ++i;
    return i;
  }

  // First character equal to c in [i, limit), i at a character start; limit when there is none.
  int32_t Find(int32_t i, char c, int32_t limit) const {
    if (i >= limit) return limit;
    if (!dbcs) {
      // Markup is usually close (the indentation between tags): look at a few bytes before
      // paying for a library call.
      for (const int32_t near = limit - i > 16 ? i + 16 : limit; i < near; ++i) {
        if (p[i] == c) return i;
      }
      if (i >= limit) return limit;
      const void* hit = std::memchr(p + i, c, static_cast<size_t>(limit - i));
      return hit ? static_cast<int32_t>(static_cast<const char*>(hit) - p) : limit;
    }
    const unsigned char wanted = static_cast<unsigned char>(c);
    while (i < limit) {
      const unsigned char b = At(i);
      if (b == wanted) return i;
      i += IsLead936(b) && i + 1 < n ? 2 : 1;
    }
    return limit;
  }

  // First occurrence of an ASCII pattern lying wholly in [i, limit) and starting at a character
  // start; limit when there is none.
  int32_t FindText(int32_t i, std::string_view pattern, int32_t limit) const {
    const int32_t m = static_cast<int32_t>(pattern.size());
    if (limit - i < m) return limit;
    if (!dbcs) {
      const void* hit =
          memmem(p + i, static_cast<size_t>(limit - i), pattern.data(), pattern.size());
      return hit ? static_cast<int32_t>(static_cast<const char*>(hit) - p) : limit;
    }
    for (; limit - i >= m; i = Next(i)) {
      if (p[i] == pattern[0] && std::memcmp(p + i, pattern.data(), pattern.size()) == 0) return i;
    }
    return limit;
  }

  // The tokenizer: a quoted string, a run of characters up to a delimiter, or one delimiter byte.
  bool ReadToken(int32_t i, XmlToken& t) const {
    i = SkipSpace(i);
    if (i >= n) {
      t = {n, n, n, false};
      return false;
    }
    const unsigned char c = At(i);
    if (c == '"' || c == '\'') {
      const int32_t close = Find(i + 1, static_cast<char>(c), n);
      t = {i + 1, close - 1, close < n ? close + 1 : n, true};
      return true;
    }
    int32_t j = i;
    if (dbcs) {
      while (j < n && !kDelimiters.is[At(j)]) j = Next(j);
    } else {
      while (j < n && !kDelimiters.is[At(j)]) ++j;
    }
    if (j == i) j = i + 1;
    t = {i, j - 1, j, false};
    return true;
  }

  bool IsSingle(const XmlToken& t, char c) const {
    return !t.quoted && t.begin == t.end && p[t.begin] == c;
  }

  std::string_view Bytes(const XmlToken& t) const {
    return {p + t.begin, static_cast<size_t>(t.end - t.begin + 1)};
  }

  // A token names `name` when it equals the start of the name and the name ends there or goes
  // on with ' ', '=', '/' or '[': "param" is not "params", and "a b" still finds element "a".
  bool NameMatches(const XmlToken& t, std::string_view name) const {
    const size_t m = static_cast<size_t>(t.end - t.begin + 1);
    if (m > name.size() || std::memcmp(p + t.begin, name.data(), m) != 0) return false;
    if (m == name.size()) return true;
    const char c = name[m];
    return c == ' ' || c == '=' || c == '/' || c == '[';
  }

  // From a '<' whose first token is '!' or '?': the index after the markup, or -1 when its end
  // is missing (or when it is not really "<!" / "<?", as in "< !--").
  int32_t SkipMarkup(int32_t lt) const {
    if (n - lt <= 2) return -1;
    const char c1 = p[lt + 1];
    const char c2 = p[lt + 2];
    std::string_view closing;
    if (c1 == '?') {
      closing = "?>";
    } else if (c1 != '!') {
      return -1;
    } else if (c2 == '[') {
      closing = "]]>";
    } else if (c2 == '-') {
      closing = "-->";
    }
    if (!closing.empty()) {
      const int32_t at = FindText(lt, closing, n);
      return at < n ? at + static_cast<int32_t>(closing.size()) : -1;
    }
    // A declaration such as a document type: its internal subset in brackets may hold '>'.
    int32_t depth = 0;
    XmlToken t;
    for (int32_t i = lt; ReadToken(i, t); i = t.next) {
      if (t.quoted) continue;
      if (depth == 0 && IsSingle(t, '>')) return t.next;
      for (int32_t k = t.begin; k <= t.end; k = Next(k)) {
        if (p[k] == '[')
          ++depth;
        else if (p[k] == ']')
          --depth;
      }
    }
    return -1;
  }

  // The first '>' from i on, and whether the character just before it is a '/'.
  int32_t FindTagEnd(int32_t i, bool& slashBefore) const {
    slashBefore = false;
    if (!dbcs) {
      const int32_t gt = Find(i, '>', n);
      // In UTF-8 a '/' byte is always a whole character, and a name token never ends in one.
      slashBefore = gt < n && p[gt - 1] == '/';
      return gt;
    }
    int32_t previous = -1;
    while (i < n && p[i] != '>') {
      previous = i;
      i = Next(i);
    }
    slashBefore = i < n && previous == i - 1 && p[previous] == '/';
    return i;
  }

 private:
  const char* p;
  int32_t n;
  bool dbcs;
};

Scanner ScannerOf(const std::string& text, CodePage codePage) {
  return Scanner(text.data(), static_cast<int32_t>(text.size()), codePage);
}

bool IsEmptyElement(const XmlSlot& s) { return s.startTagEnd == s.endTagBegin + 1; }

// In code page 936, whether the text ends with a lead byte that has no trail byte.
bool EndsInsideCharacter(std::string_view s, CodePage codePage) {
  if (codePage != CodePage::Cp936 || s.empty()) return false;
  const Scanner sc(s.data(), static_cast<int32_t>(s.size()), codePage);
  int32_t i = 0;
  int32_t last = 0;
  while (i < sc.Size()) {
    last = i;
    i = sc.Next(i);
  }
  return i - last == 1 && IsLead936(sc.At(last));
}

// A name that can be written into a start tag and found again: no delimiter, no quote, no
// unfinished character that would swallow the '=' after it.
bool IsWritableName(const char* name, CodePage codePage) {
  if (name == nullptr || *name == '\0') return false;
  const std::string_view s(name);
  const Scanner sc(s.data(), static_cast<int32_t>(s.size()), codePage);
  for (int32_t i = 0; i < sc.Size(); i = sc.Next(i)) {
    const unsigned char c = sc.At(i);
    if (kDelimiters.is[c] || c == '"' || c == '\'') return false;
  }
  return !EndsInsideCharacter(s, codePage);
}

}  // namespace

CXmlDocument::CXmlDocument(CodePage codePage) : slots(8), codePage(codePage) {}

CXmlDocument::CXmlDocument(const CXmlDocument& other)
    : text(other.text),
      slots(other.slots),
      parentSlot(other.parentSlot),
      currentSlot(other.currentSlot),
      childSlot(other.childSlot),
      freeSlot(other.freeSlot),
      nodeKind(other.nodeKind),
      codePage(other.codePage) {}

CXmlDocument& CXmlDocument::operator=(const CXmlDocument& other) {
  if (this != &other) {
    text = other.text;
    errorText.clear();
    slots = other.slots;
    parentSlot = other.parentSlot;
    currentSlot = other.currentSlot;
    childSlot = other.childSlot;
    freeSlot = other.freeSlot;
    nodeKind = other.nodeKind;
    codePage = other.codePage;
  }
  return *this;
}

CXmlDocument::~CXmlDocument() = default;

XmlSlot& CXmlDocument::Slot(int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= slots.size())
    throw std::invalid_argument("XML slot index out of range");
  return slots[static_cast<size_t>(index)];
}

const XmlSlot& CXmlDocument::Slot(int32_t index) const {
  if (index < 0 || static_cast<size_t>(index) >= slots.size())
    throw std::invalid_argument("XML slot index out of range");
  return slots[static_cast<size_t>(index)];
}

bool CXmlDocument::Parse(const char* newText) {
  return Parse(newText ? std::string_view(newText) : std::string_view());
}

bool CXmlDocument::Parse(std::string_view newText) {
  if (newText.size() > kMaxTextLength) return RefuseTooLong();
  return Parse(std::string(newText));
}

bool CXmlDocument::RefuseTooLong() {
  // Positions could not address it; keep nothing of it rather than a text no one can walk.
  freeSlot = 1;
  ResetPosition();
  slots[0] = {};
  text.clear();
  errorText = kTextTooLong;
  return false;
}

std::string CXmlDocument::TakeText() {
  std::string out = std::move(text);
  Parse(std::string());
  return out;
}

bool CXmlDocument::Parse(std::string&& newText) {
  if (newText.size() > kMaxTextLength) return RefuseTooLong();
  freeSlot = 1;
  ResetPosition();
  slots[0] = {};
  text = std::move(newText);
  const size_t wanted = text.size() / 64 + 8;
  if (slots.size() < wanted) slots.resize(wanted);
  if (text.empty()) return false;

  const int32_t root = ParseTree();
  if (root > 0) {
    slots[0].firstChild = root;
  } else {
    slots[0] = {};
    freeSlot = 1;
  }
  ResetPosition();
  return root > 0;
}

// Parses the first element at the top level with all it holds, in one pass. The nesting is kept
// in the slots' parent links rather than on the call stack, so hostile depth cannot overflow it.
// Result: the root's slot, 0 when the first tag is an end tag, -1 on error (errorText set).
int32_t CXmlDocument::ParseTree() {
  int32_t parent = 0;    // element whose children are being parsed
  int32_t previous = 0;  // last finished child of `parent`
  for (;;) {
    if (freeSlot == static_cast<int32_t>(slots.size()))
      slots.resize(static_cast<size_t>(freeSlot) + static_cast<size_t>(freeSlot) / 2);
    const int32_t element = freeSlot++;
    XmlSlot& e = slots[static_cast<size_t>(element)];
    e.parent = parent;
    e.firstChild = 0;
    e.nextSibling = 0;

    int32_t afterSlash = 0;
    const int32_t found = ReadStartTag(parent, element, afterSlash);
    if (found < 0) return -1;
    int32_t finished;
    if (found > 0) {
      if (parent != 0) {
        if (previous != 0)
          slots[static_cast<size_t>(previous)].nextSibling = element;
        else
          slots[static_cast<size_t>(parent)].firstChild = element;
      }
      if (!IsEmptyElement(slots[static_cast<size_t>(element)])) {
        parent = element;
        previous = 0;
        continue;
      }
      finished = element;
    } else {
      --freeSlot;  // the slot taken for a child goes back: this was the parent's end tag
      if (parent == 0) return 0;
      if (!ReadEndTag(parent, afterSlash)) return -1;
      finished = parent;
      parent = slots[static_cast<size_t>(finished)].parent;
    }
    if (parent == 0) return finished;
    slots[static_cast<size_t>(parent)].endTagBegin =
        slots[static_cast<size_t>(finished)].endTagEnd + 1;
    previous = finished;
  }
}

// Looks for the next start tag under `parent` from its scan point, skipping declarations,
// comments and CDATA. Result: 1 with the element's start tag recorded, 0 at the parent's end tag
// (its endTagBegin then holds that '<' and `afterSlash` the index after the '/'), -1 on error.
int32_t CXmlDocument::ReadStartTag(int32_t parent, int32_t element, int32_t& afterSlash) {
  const Scanner sc = ScannerOf(text, codePage);
  const int32_t n = sc.Size();
  int32_t scan = slots[static_cast<size_t>(parent)].endTagBegin;
  auto error = [this](const char* message) {
    Fail(message);
    return -1;
  };
  for (;;) {
    const int32_t lt = sc.Find(scan, '<', n);
    if (lt >= n) return error(kElementTagNotFound);
    slots[static_cast<size_t>(element)].startTagBegin = lt;
    slots[static_cast<size_t>(parent)].endTagBegin = lt;

    XmlToken t;
    if (!sc.ReadToken(lt + 1, t)) return error(kAbruptEnd);
    if (t.quoted) return error(kTagStartsWithQuote);
    if (sc.IsSingle(t, '!') || sc.IsSingle(t, '?')) {
      const int32_t after = sc.SkipMarkup(lt);
      if (after < 0) return error(kInvalidNode);
      scan = after;
      continue;
    }
    if (sc.IsSingle(t, '/')) {
      afterSlash = t.next;
      return 0;
    }

    // Nothing inside the start tag is looked at now: it ends at the first '>' after the name.
    bool slashBefore = false;
    const int32_t gt = sc.FindTagEnd(t.next, slashBefore);
    if (gt >= n) return error(kEndOfTagNotFound);
    XmlSlot& e = slots[static_cast<size_t>(element)];
    e.startTagEnd = gt;
    if (slashBefore) {
      e.endTagBegin = gt - 1;
      e.endTagEnd = gt;
    } else {
      e.endTagBegin = gt + 1;  // scan point for the first child
      e.endTagEnd = 0;
    }
    return 1;
  }
}

// Checks the end tag at the element's endTagBegin, read from just after its '/': the next token
// must name the element, and a '>' must close the tag.
bool CXmlDocument::ReadEndTag(int32_t element, int32_t afterSlash) {
  const Scanner sc = ScannerOf(text, codePage);
  const int32_t n = sc.Size();
  XmlSlot& e = slots[static_cast<size_t>(element)];
  int32_t i = afterSlash;
  bool first = true;
  if (codePage == CodePage::Utf8) {
    // The usual "</name>": compare with the start tag's name in place instead of tokenizing both.
    // Every byte compared is a whole character in UTF-8, so this decides exactly as NameMatches.
    const char* p = text.data();
    const int32_t nameStart = e.startTagBegin + 1;
    int32_t k = 0;
    while (i + k < n && p[i + k] == p[nameStart + k] &&
           !kDelimiters.is[static_cast<unsigned char>(p[i + k])])
      ++k;
    if (k > 0) {
      const bool tokenEnds = i + k == n || kDelimiters.is[static_cast<unsigned char>(p[i + k])];
      const char next = p[nameStart + k];  // the start name goes on with this, or ends before it
      const bool nameEnds = kDelimiters.is[static_cast<unsigned char>(next)];
      if (!tokenEnds || !(nameEnds || next == '[')) return Fail(kEndTagMismatch, element);
      first = false;
      i += k;
      if (i < n && p[i] == '>') {
        e.endTagEnd = i;
        return true;
      }
    }
  }
  XmlToken t;
  for (;; i = t.next) {
    if (!sc.ReadToken(i, t)) return Fail(kEndTagNotCompleted, element);
    if (first && !t.quoted) {
      XmlToken name;
      sc.ReadToken(e.startTagBegin + 1, name);
      if (!sc.NameMatches(t, sc.Bytes(name))) return Fail(kEndTagMismatch, element);
    }
    first = false;
    if (sc.IsSingle(t, '>')) {
      e.endTagEnd = t.begin;
      return true;
    }
  }
}

// Records a parse error; messages with %s name the element as written. Always false.
bool CXmlDocument::Fail(const char* message, int32_t element) {
  errorText = message;
  const size_t at = errorText.find("%s");
  if (at != std::string::npos) {
    const Scanner sc = ScannerOf(text, codePage);
    XmlToken name;
    sc.ReadToken(slots[static_cast<size_t>(element)].startTagBegin + 1, name);
    errorText.replace(at, 2, sc.Bytes(name));
  }
  return false;
}

void CXmlDocument::ResetPosition() {
  parentSlot = 0;
  currentSlot = 0;
  childSlot = 0;
  nodeKind = 0;
}

// Follows nextSibling links from `candidate` to the first element with the name (any element
// for a null or empty name).
bool CXmlDocument::FindCandidate(int32_t candidate, const char* name, int32_t& found) const {
  const std::string_view wanted = name ? std::string_view(name) : std::string_view();
  const Scanner sc = ScannerOf(text, codePage);
  while (candidate != 0) {
    const XmlSlot& s = Slot(candidate);
    if (wanted.empty()) {
      found = candidate;
      return true;
    }
    XmlToken t;
    sc.ReadToken(s.startTagBegin + 1, t);
    if (sc.NameMatches(t, wanted)) {
      found = candidate;
      return true;
    }
    candidate = s.nextSibling;
  }
  return false;
}

bool CXmlDocument::FindNext(const char* name) {
  const int32_t first =
      currentSlot != 0 ? Slot(currentSlot).nextSibling : Slot(parentSlot).firstChild;
  int32_t found = 0;
  if (!FindCandidate(first, name, found)) return false;
  parentSlot = Slot(found).parent;
  currentSlot = found;
  childSlot = 0;
  nodeKind = 1;
  return true;
}

bool CXmlDocument::FindNextChild(const char* name) {
  // Without an element at this level there is no child to look at either.
  if (currentSlot == 0 && !FindNext(nullptr)) return false;
  const int32_t first = childSlot != 0 ? Slot(childSlot).nextSibling : Slot(currentSlot).firstChild;
  int32_t found = 0;
  if (!FindCandidate(first, name, found)) return false;
  childSlot = found;
  currentSlot = Slot(found).parent;
  parentSlot = Slot(currentSlot).parent;
  nodeKind = 1;
  return true;
}

bool CXmlDocument::EnterElement() {
  if (currentSlot == 0 || nodeKind != 1) return false;
  parentSlot = currentSlot;
  currentSlot = childSlot;
  childSlot = 0;
  nodeKind = currentSlot != 0 ? 1 : 0;
  return true;
}

bool CXmlDocument::LeaveElement() {
  if (parentSlot == 0) return false;
  childSlot = currentSlot;
  currentSlot = parentSlot;
  parentSlot = Slot(currentSlot).parent;
  nodeKind = 1;
  return true;
}

// Finds the quoted value of the first attribute whose name matches. When absent, `stop` is the
// index of the unquoted '>', '/' or '?' that ended the search (the text length if none did).
bool CXmlDocument::FindAttribute(int32_t element, std::string_view name, XmlToken& value,
                                 int32_t& stop) const {
  const Scanner sc = ScannerOf(text, codePage);
  int32_t count = 0;
  int32_t matched = -1;
  XmlToken t;
  for (int32_t i = Slot(element).startTagBegin + 1;; i = t.next, ++count) {
    if (!sc.ReadToken(i, t)) {
      stop = sc.Size();
      return false;
    }
    if (t.quoted) {
      if (matched >= 0 && count == matched + 2) {
        value = t;
        return true;
      }
      continue;
    }
    if (sc.IsSingle(t, '>') || sc.IsSingle(t, '/') || sc.IsSingle(t, '?')) {
      stop = t.begin;
      return false;
    }
    if (count > 0 && matched < 0 && !sc.IsSingle(t, '=') && sc.NameMatches(t, name))
      matched = count;
  }
}

std::string CXmlDocument::AttributeOf(int32_t element, const char* name) const {
  if (element == 0 || nodeKind != 1 || name == nullptr) return {};
  XmlToken value;
  int32_t stop = 0;
  if (!FindAttribute(element, name, value, stop)) return {};
  return Unescape(std::string_view(text).substr(static_cast<size_t>(value.begin),
                                                static_cast<size_t>(value.end - value.begin + 1)),
                  codePage);
}

std::string CXmlDocument::GetAttribute(const char* name) const {
  return AttributeOf(currentSlot, name);
}

std::string CXmlDocument::GetChildAttribute(const char* name) const {
  return AttributeOf(childSlot, name);
}

std::string CXmlDocument::ContentOf(int32_t element) const {
  if (element == 0 || nodeKind != 1) return {};
  const XmlSlot& s = Slot(element);
  if (s.firstChild != 0 || IsEmptyElement(s)) return {};
  const Scanner sc = ScannerOf(text, codePage);
  const int32_t i = sc.SkipSpace(s.startTagEnd + 1);
  static constexpr std::string_view kCdataOpen = "<![CDATA[";
  if (s.endTagBegin - i >= 12 &&
      std::string_view(text).substr(static_cast<size_t>(i), 9) == kCdataOpen) {
    const int32_t close = sc.FindText(i + 9, "]]>", s.endTagBegin);
    if (s.endTagBegin - close >= 3)
      return text.substr(static_cast<size_t>(i + 9), static_cast<size_t>(close - i - 9));
  }
  return Unescape(
      std::string_view(text).substr(static_cast<size_t>(s.startTagEnd + 1),
                                    static_cast<size_t>(s.endTagBegin - s.startTagEnd - 1)),
      codePage);
}

std::string CXmlDocument::GetContent() const { return ContentOf(currentSlot); }

std::string CXmlDocument::GetChildContent() const { return ContentOf(childSlot); }

bool CXmlDocument::SetAttribute(const char* name, std::string_view value) {
  if (currentSlot == 0 || nodeKind != 1) return false;
  const int32_t element = currentSlot;
  const XmlSlot s = Slot(element);
  // Refuse what could not be read back and would break the markup around it.
  if (value.size() > kMaxTextLength || !IsWritableName(name, codePage) ||
      EndsInsideCharacter(value, codePage))
    return false;

  std::string escaped = Escape(value, codePage);
  XmlToken found;
  int32_t stop = 0;
  int32_t start = 0;
  int32_t removed = 0;
  std::string insertion;
  if (FindAttribute(element, name, found, stop)) {
    // A value running past the start tag's '>' lies outside the start tag as parsed.
    if (found.end + 1 >= s.startTagEnd) return false;
    start = found.begin;
    removed = found.end - found.begin + 1;
    insertion = std::move(escaped);
  } else {
    start = IsEmptyElement(s) ? s.endTagBegin : s.startTagEnd;
    // Only where the attribute search itself ends would the new attribute be found again.
    if (stop != start) return false;
    insertion.reserve(escaped.size() + std::strlen(name) + 4);
    insertion.append(" ").append(name).append("=\"").append(escaped).append("\"");
  }
  const int64_t delta = static_cast<int64_t>(insertion.size()) - removed;
  if (static_cast<int64_t>(text.size()) + delta > static_cast<int64_t>(kMaxTextLength))
    return false;

  ReplaceText(start, removed, insertion);
  const int32_t d = static_cast<int32_t>(delta);
  XmlSlot& e = Slot(element);
  e.startTagEnd += d;
  e.endTagBegin += d;
  e.endTagEnd += d;
  if (d != 0) ShiftAfter(element, d);
  return true;
}

void CXmlDocument::ReplaceText(int32_t start, int32_t length, std::string_view insertion) {
  const int32_t size = static_cast<int32_t>(text.size());
  if (start < 0) start = 0;
  if (start > size) start = size;
  if (length < 0) length = 0;
  if (length > size - start) length = size - start;
  text.replace(static_cast<size_t>(start), static_cast<size_t>(length), insertion);
}

// Moves by `delta` every element after an edit inside `element`'s start tag: its descendants,
// the later siblings of it and of each ancestor with theirs, and every ancestor's end tag. The walk
// follows the links, so only the elements that move are visited.
void CXmlDocument::ShiftAfter(int32_t element, int32_t delta) {
  int32_t top = Slot(element).parent;
  int32_t at = element;
  // The next sibling of `at`, else of its nearest ancestor below `top` that has one; else `top`
  // (or slot 0).
  auto siblingStep = [&](int32_t from) {
    for (;;) {
      const XmlSlot& s = Slot(from);
      if (s.nextSibling != 0) return s.nextSibling;
      from = s.parent;
      if (from == 0 || from == top) return from;
    }
  };
  for (;;) {
    if (at == top) {
      top = Slot(top).parent;
      at = siblingStep(at);
    } else if (Slot(at).firstChild != 0) {
      at = Slot(at).firstChild;
    } else {
      at = siblingStep(at);
    }
    XmlSlot& s = Slot(at);
    if (at != top) {
      s.startTagBegin += delta;
      s.startTagEnd += delta;
    }
    s.endTagBegin += delta;
    s.endTagEnd += delta;
    if (at == 0) return;
  }
}

std::string CXmlDocument::Escape(std::string_view value, CodePage codePage) {
  return EscapeXml(value, XmlEscaping::Attribute, codePage);
}

std::string CXmlDocument::Unescape(std::string_view value, CodePage codePage) {
  struct Entity {
    std::string_view name;
    char replacement;
  };
  static constexpr Entity kEntities[] = {
      {"lt;", '<'}, {"amp;", '&'}, {"gt;", '>'}, {"apos;", '\''}, {"quot;", '"'}};
  std::string out;
  out.reserve(value.size());
  const bool dbcs = codePage == CodePage::Cp936;
  const size_t n = value.size();
  size_t i = 0;
  while (i < n) {
    const unsigned char c = static_cast<unsigned char>(value[i]);
    if (c == '&') {
      bool replaced = false;
      for (const Entity& entity : kEntities) {
        if (value.substr(i + 1, entity.name.size()) == entity.name) {
          out += entity.replacement;
          i += 1 + entity.name.size();
          replaced = true;
          break;
        }
      }
      if (!replaced) {
        out += '&';
        ++i;
      }
    } else if (dbcs) {
      const size_t length = IsLead936(c) && i + 1 < n ? 2 : 1;
      out.append(value.data() + i, length);
      i += length;
    } else {
      // No multi-byte sequence holds an '&' byte: copy the run up to the next one.
      const void* amp = std::memchr(value.data() + i, '&', n - i);
      const size_t end =
          amp ? static_cast<size_t>(static_cast<const char*>(amp) - value.data()) : n;
      out.append(value.data() + i, end - i);
      i = end;
    }
  }
  return out;
}

}  // namespace kovi
