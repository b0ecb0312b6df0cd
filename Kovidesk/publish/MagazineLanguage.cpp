/*
 * Settles a magazine's language tag, taking the description's own tag if it is well formed and
 * otherwise guessing from the text. The guess adds up letters by script, and words made of ASCII
 * letters, over the title and all pages, then compares weighted totals. A separate step writes a
 * chosen tag into the description's XML root.
 */
#include "Kovidesk/publish/MagazineLanguage.h"

#include <cctype>
#include <cstdint>
#include <unordered_set>

#include "Kovidesk/xml/XmlDocument.h"

namespace kovi {

namespace {

struct ScriptCounts {
  size_t han = 0, kana = 0, hangul = 0, latin = 0;
  size_t words = 0, englishWords = 0;
};

// The next code point of UTF-8 text; a stray byte counts as itself.
char32_t NextCodePoint(std::string_view text, size_t& at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  const size_t length = lead < 0x80           ? 1
                        : (lead >> 5) == 0x6  ? 2
                        : (lead >> 4) == 0xE  ? 3
                        : (lead >> 3) == 0x1E ? 4
                                              : 1;
  // A sequence cut off by the end of the text is taken one byte at a time, so the position always
  // advances and no read passes the end.
  if (at + length > text.size() || length == 1) return byte(at++);
  // The mask keeps the lead byte's payload bits. E4 B8 AD has length 3: E4 gives 4, and the two
  // following bytes bring it to U+4E2D.
  char32_t cp = lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) cp = (cp << 6) | (byte(at + i) & 0x3F);
  at += length;
  return cp;
}

void Count(std::string_view text, ScriptCounts& counts) {
  static const std::unordered_set<std::string> kEnglish = {
      "the", "and", "of", "to",   "in",   "is",   "for", "with",
      "on",  "at",  "by", "from", "this", "that", "are", "was"};
  std::string word;
  const auto endWord = [&] {
    if (word.empty()) return;
    ++counts.words;
    if (kEnglish.count(word) != 0) ++counts.englishWords;
    word.clear();
  };
  for (size_t at = 0; at < text.size();) {
    const char32_t c = NextCodePoint(text, at);
    const bool ascii = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    // Words hold ASCII letters only, so "don't" counts as two, and an accented letter ends a word
    // while still counting as Latin below.
    if (ascii)
      word += static_cast<char>(std::tolower(static_cast<int>(c)));
    else
      endWord();
    // D7 and F7 are the multiplication and division signs, which sit among the accented letters.
    if (ascii || (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7))
      ++counts.latin;
    else if ((c >= 0x3040 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF))
      ++counts.kana;
    else if ((c >= 0xAC00 && c <= 0xD7AF) || (c >= 0x1100 && c <= 0x11FF))
      ++counts.hangul;
    else if ((c >= 0x3400 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
             (c >= 0x20000 && c <= 0x3134F))
      ++counts.han;
  }
  // Text that ends in a letter still has its last word pending.
  endWord();
}

}  // namespace

bool IsLanguageTag(std::string_view tag) {
  size_t part = 0, length = 0;
  for (char c : tag) {
    if (c == '-') {
      if (length == 0) return false;
      ++part;
      length = 0;
      continue;
    }
    const bool letter = std::isalpha(static_cast<unsigned char>(c)) != 0;
    const bool digit = std::isdigit(static_cast<unsigned char>(c)) != 0;
    // A part has at most 8 characters, and digits are allowed only after the first hyphen:
    // "es-419" passes, "e5" does not.
    if (!(letter || (digit && part > 0)) || ++length > 8) return false;
    if (part == 0 && length > 3) return false;
  }
  // Rejects empty text, a trailing hyphen and a lone letter such as "e"; "x-abc" passes.
  return length > 0 && (part > 0 || length >= 2);
}

std::string GuessLanguage(const MagazineTexts& texts) {
  ScriptCounts counts;
  Count(texts.title, counts);
  for (const WebPageTexts& page : texts.pages) {
    Count(page.title, counts);
    for (const std::string& text : page.texts) Count(text, counts);
  }
  const size_t eastAsian = 3 * (counts.han + counts.kana);
  const size_t korean = 3 * counts.hangul;
  if (eastAsian == 0 && korean == 0 && counts.latin == 0) return {};
  // Ties go to East Asian. Kana must make up a tenth of the characters for Japanese: 10 kana
  // beside 90 Han give "ja", 9 beside 91 give "zh-CN".
  if (eastAsian >= korean && eastAsian >= counts.latin)
    return counts.kana * 10 >= counts.han + counts.kana ? "ja" : "zh-CN";
  if (korean >= counts.latin) return "ko";
  // One word in twenty is one of English's commonest in any English text of some length.
  return counts.englishWords * 20 >= counts.words ? "en" : "";
}

std::string MagazineLanguage(const MagazineTexts& texts) {
  return IsLanguageTag(texts.language) ? texts.language : GuessLanguage(texts);
}

std::string WithLanguage(std::string description, std::string_view tag) {
  if (!IsLanguageTag(tag)) return description;
  CXmlDocument doc;
  // The description has been moved into the document, so each way out from here takes the text
  // back from it.
  if (!doc.Parse(std::move(description))) return doc.TakeText();
  doc.ResetPosition();
  if (doc.FindNext()) doc.SetAttribute("lang", tag);
  return doc.TakeText();
}

}  // namespace kovi
