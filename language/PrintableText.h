// Names and other outside text as they may be shown: a file name in a magazine or a project can
// hold terminal control sequences (ESC, BEL, ...), bidirectional overrides or bytes that are no
// text at all. Everything the programs print or show passes such text through here first, so a
// name is shown, never obeyed.
#pragma once

#include <string>
#include <string_view>

namespace kovi {

// The text with control characters (C0, DEL, C1), bidirectional controls and bytes that are not
// UTF-8 escaped: "\xHH" for a byte, "\u{HHHH}" for a character. Everything else stays as it is.
// keepLineBreaks keeps "\n" and "\t" for a message of several lines.
std::string Printable(std::string_view text, bool keepLineBreaks = false);

// Whether text holds a character that Printable escapes as a character (not counting bytes that
// are no UTF-8): a name a terminal would obey.
bool HasControlCharacters(std::string_view text);

}  // namespace kovi
