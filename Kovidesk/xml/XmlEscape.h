// The one escaping rule for every XML text the maker writes (descriptions, templates, command
// messages): whatever a writer puts between quotes or between tags goes through EscapeXml, so no
// reader, however simple, takes a character of a value for markup.
#pragma once

#include <string>
#include <string_view>

namespace kovi {

// How whole characters are stepped while scanning for markup.
enum class CodePage {
  Utf8,   // default: every byte of a multi-byte sequence is >= 0x80, so no byte can be markup
  Cp936,  // GBK texts written by older tools: a trail byte may equal '\\', '[' or ']'
};

enum class XmlEscaping {
  Text,       // character data: '&', '<' and '>'
  Attribute,  // a value in either quote: those and both quotes
  // A value in double quotes, written as the movies write one: '&', '<', '>' and the double
  // quote, and tab, line feed and carriage return as character references, which a conforming
  // reader would otherwise turn into spaces.
  DoubleQuotedKeepingBreaks,
};

// The value escaped for its place. Every other character is copied whole (a GBK lead byte with
// the byte after it, whatever that is).
std::string EscapeXml(std::string_view value, XmlEscaping place,
                      CodePage codePage = CodePage::Utf8);

}  // namespace kovi
