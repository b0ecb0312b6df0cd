/*
 * Turns outside text into a form that can be shown, and tells whether it holds control characters.
 * Both public functions walk the bytes with DecodeOne and ask IsControl about each decoded
 * character, so they agree on what counts as one. They differ on bytes that are no UTF-8:
 * Printable escapes them, HasControlCharacters steps over them. No state is kept between calls.
 */
#include "language/PrintableText.h"

#include <cstdint>

namespace kovi {

namespace {

constexpr const char* kDigits = "0123456789ABCDEF";

// The length of the UTF-8 sequence at p (n bytes left) and its character; 0 when it is none.
size_t DecodeOne(const unsigned char* p, size_t n, char32_t& c) {
  const unsigned char first = p[0];
  size_t length;
  unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
  if (first < 0x80) {
    c = first;
    return 1;
  }
  // C0 and C1 could only start overlong forms, so two-byte sequences begin at C2.
  if (first >= 0xC2 && first <= 0xDF) {
    length = 2;
    c = first & 0x1F;
  } else if (first >= 0xE0 && first <= 0xEF) {
    length = 3;
    c = first & 0x0F;
    if (first == 0xE0)
      low = 0xA0;  // overlong
    else if (first == 0xED)
      high = 0x9F;  // surrogates
  } else if (first >= 0xF0 && first <= 0xF4) {
    length = 4;
    c = first & 0x07;
    if (first == 0xF0)
      low = 0x90;  // overlong
    else if (first == 0xF4)
      high = 0x8F;  // above U+10FFFF
  } else {
    return 0;
  }
  // The length test must come first: it keeps p[1] within the n bytes left. On failure c may hold
  // a partial value, so callers look at the length before c.
  if (n < length || p[1] < low || p[1] > high) return 0;
  for (size_t k = 1; k < length; ++k) {
    if ((p[k] & 0xC0) != 0x80) return 0;
    // Six bits per byte: E2 80 AE gives 2, then 0x80, then 0x202E.
    c = (c << 6) | (p[k] & 0x3F);
  }
  return length;
}

bool IsControl(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069) || c == 0x061C || c == 0x200E || c == 0x200F;
}

void AppendByte(std::string& out, unsigned char byte) {
  out += "\\x";
  out += kDigits[byte >> 4];
  out += kDigits[byte & 15];
}

}  // namespace

// Newline and tab count here too, even though Printable can be told to keep them.
bool HasControlCharacters(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  for (size_t i = 0; i < text.size();) {
    char32_t c = 0;
    const size_t length = DecodeOne(p + i, text.size() - i, c);
    if (length > 0 && IsControl(c)) return true;
    i += length > 0 ? length : 1;
  }
  return false;
}

std::string Printable(std::string_view text, bool keepLineBreaks) {
  std::string out;
  out.reserve(text.size());
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  for (size_t i = 0; i < text.size();) {
    char32_t c = 0;
    const size_t length = DecodeOne(p + i, text.size() - i, c);
    if (length == 0) {
      // Only one byte is consumed, so a valid character right after a broken sequence is still
      // decoded.
      AppendByte(out, p[i]);
      ++i;
      continue;
    }
    if (!IsControl(c) || (keepLineBreaks && (c == '\n' || c == '\t'))) {
      out.append(text.substr(i, length));
    } else if (c < 0x80) {
      AppendByte(out, static_cast<unsigned char>(c));
    } else {
      out += "\\u{";
      std::string digits;
      for (char32_t rest = c; rest != 0; rest >>= 4)
        digits.insert(digits.begin(), kDigits[rest & 15]);
      while (digits.size() < 4) digits.insert(digits.begin(), '0');
      out += digits + "}";
    }
    i += length;
  }
  return out;
}

}  // namespace kovi
