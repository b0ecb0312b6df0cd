/*
 * Walks the text one UTF-8 sequence at a time and writes each as itself or as an escape.
 * Utf8Length sets the size of each step.
 */
#include "moviehost/JsonString.h"

#include <cstdint>
#include <cstdio>

namespace kovi {
namespace {

// Length of the valid UTF-8 sequence at text[i], 0 when it is not one.
size_t Utf8Length(std::string_view text, size_t i) {
  auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
  uint8_t lead = byte(i);
  size_t length;
  uint32_t min;
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0)
    length = 2, min = 0x80;
  else if ((lead & 0xF0) == 0xE0)
    length = 3, min = 0x800;
  else if ((lead & 0xF8) == 0xF0)
    length = 4, min = 0x10000;
  else
    return 0;
  // Checked before the loop, which would otherwise read past the end of a cut-off sequence.
  if (i + length > text.size()) return 0;
  // The mask keeps the lead byte's value bits: for length 3 it is 0x0F, so E2 gives 2, and E2 80
  // A8 adds up to 0x2028.
  uint32_t code = lead & (0x7F >> length);
  for (size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    code = code << 6 | (byte(i + k) & 0x3F);
  }
  // Refuses overlong forms (C0 80 decodes to 0, below 0x80), surrogates and codes past the end of
  // Unicode.
  if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

std::string JsonStringLiteral(std::string_view utf8) {
  std::string out = "\"";
  out.reserve(utf8.size() + 2);
  for (size_t i = 0; i < utf8.size();) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    size_t length = Utf8Length(utf8, i);
    if (length == 0) {
      out += "\\ufffd";
      // Moves on by one byte only, so valid text after a damaged byte is kept; a cut-off E2 80
      // gives two replacements.
      ++i;
      continue;
    }
    if (length == 3 && c == 0xE2 && static_cast<uint8_t>(utf8[i + 1]) == 0x80 &&
        (static_cast<uint8_t>(utf8[i + 2]) == 0xA8 || static_cast<uint8_t>(utf8[i + 2]) == 0xA9)) {
      out += static_cast<uint8_t>(utf8[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
      i += 3;
      continue;
    }
    if (length > 1) {
      out.append(utf8.substr(i, length));
      i += length;
      continue;
    }
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '<':
        out += "\\u003c";
        break;
      default:
        if (c < 0x20 || c == 0x7F) {
          char buffer[8];
          std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
          out += buffer;
        } else {
          out.push_back(static_cast<char>(c));
        }
    }
    ++i;
  }
  out.push_back('"');
  return out;
}

}  // namespace kovi
