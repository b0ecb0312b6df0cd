/*
 * Decides whether bytes are already UTF-8 and converts them from a named code page when they are
 * not. ReadableName joins the two, and validation has to come first: many UTF-8 byte sequences
 * also convert as code page 936, but into the wrong characters. No state is shared, as each
 * conversion opens and closes its own iconv descriptor.
 */
#include "Kovidesk/base/TextEncoding.h"

#include <errno.h>
#include <iconv.h>

#include "language/PrintableText.h"

namespace kovi {

bool IsValidUtf8(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  for (size_t i = 0; i < n;) {
    const unsigned char c = p[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t length;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      if (c == 0xE0)
        low = 0xA0;  // overlong
      else if (c == 0xED)
        high = 0x9F;  // surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      if (c == 0xF0)
        low = 0x90;  // overlong
      else if (c == 0xF4)
        high = 0x8F;  // above U+10FFFF
    } else {
      return false;
    }
    // Written as a subtraction, which cannot wrap because i < n here. It also guards the reads
    // below: a lone E4 at the end gives 1 < 3 and is refused.
    if (n - i < length) return false;
    if (p[i + 1] < low || p[i + 1] > high) return false;
    for (size_t k = 2; k < length; ++k) {
      if ((p[i + k] & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

std::optional<std::string> ToUtf8(std::string_view text, const char* codePage) {
  iconv_t cd = iconv_open("UTF-8", codePage);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  // Only a first guess, since E2BIG doubles it; the 16 keeps the size above zero for empty text,
  // so doubling really grows it.
  std::string out(text.size() * 2 + 16, '\0');
  char* in = const_cast<char*>(text.data());
  size_t inLeft = text.size();
  size_t used = 0;
  bool ok = true;
  // A last call with no input finishes any pending state of the converter.
  for (bool flushing = false;;) {
    char* to = out.data() + used;
    size_t toLeft = out.size() - used;
    size_t rc = flushing ? iconv(cd, nullptr, nullptr, &to, &toLeft)
                         : iconv(cd, &in, &inLeft, &to, &toLeft);
    // Output written before an E2BIG stop counts too. iconv has moved in and inLeft past what it
    // consumed, so the next round carries on from there.
    used = out.size() - toLeft;
    if (rc != static_cast<size_t>(-1)) {
      if (flushing) break;
      flushing = true;
      continue;
    }
    if (errno == E2BIG) {
      out.resize(out.size() * 2);
      continue;
    }
    ok = false;  // EILSEQ or EINVAL: not text of this code page
    break;
  }
  iconv_close(cd);
  if (!ok) return std::nullopt;
  out.resize(used);
  return out;
}

std::string ReadableName(std::string_view name) {
  if (!IsValidUtf8(name)) {
    if (std::optional<std::string> converted = ToUtf8(name, kCodePage936))
      return Printable(*converted);
  }
  return Printable(name);
}

}  // namespace kovi
