/*
 * Builds a copy of a value in which each markup character is replaced by a reference, chosen by
 * the place the value goes to, and other characters are left as they are.
 */
#include "Kovidesk/xml/XmlEscape.h"

namespace kovi {

namespace {

// The reference that stands for c in that place, or null when c is written as it is.
const char* ReferenceFor(unsigned char c, XmlEscaping place) {
  const bool breaks = place == XmlEscaping::DoubleQuotedKeepingBreaks;
  switch (c) {
    case '<':
      return "&lt;";
    case '&':
      return "&amp;";
    case '>':
      return "&gt;";
    case '"':
      return place != XmlEscaping::Text ? "&quot;" : nullptr;
    case '\'':
      return place == XmlEscaping::Attribute ? "&apos;" : nullptr;
    case '\t':
      return breaks ? "&#9;" : nullptr;
    case '\n':
      return breaks ? "&#10;" : nullptr;
    case '\r':
      return breaks ? "&#13;" : nullptr;
    default:
      return nullptr;
  }
}

}  // namespace

std::string EscapeXml(std::string_view value, XmlEscaping place, CodePage codePage) {
  std::string out;
  // Room for about a tenth more than the value, so 100 bytes reserve 117; a longer result just
  // grows.
  out.reserve(value.size() + value.size() / 10 + 7);
  const bool dbcs = codePage == CodePage::Cp936;
  const size_t n = value.size();
  for (size_t i = 0; i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(value[i]);
    if (const char* reference = ReferenceFor(c, place)) {
      out += reference;
    } else if (dbcs && c >= 0x81 && c <= 0xFE && i + 1 < n) {
      // The second byte goes out untested; a lead byte at the very end has no partner and is
      // copied alone.
      out.append(value.data() + i, 2);
      ++i;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace kovi
