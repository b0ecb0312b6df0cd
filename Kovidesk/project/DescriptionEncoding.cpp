/*
 * Brings a description written in a Chinese code page to UTF-8, as a string or as a file on disk.
 * The XML declaration, or failing that a UTF-8 validity check, picks the code page; the text is
 * converted and its declaration then renamed. The file function wraps this in a binary read and an
 * atomic replacement.
 */
#include "Kovidesk/project/DescriptionEncoding.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <optional>

#include "Kovidesk/base/TextEncoding.h"
#include "platform/AtomicFile.h"

namespace kovi {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Where the value of the declaration's encoding lies, between its quotes.
struct DeclaredEncoding {
  size_t begin = 0;
  size_t end = 0;
  std::string lower;  // the value in ASCII lower case
};

std::optional<DeclaredEncoding> FindDeclaredEncoding(std::string_view text) {
  // The size test guards text[5], and the space required there keeps "<?xml-stylesheet" from
  // passing as a declaration.
  if (text.size() < 6 || text.substr(0, 5) != "<?xml" || !IsSpace(text[5])) return std::nullopt;
  const size_t close = text.find("?>");
  if (close == std::string_view::npos) return std::nullopt;
  // Cut before "?>" so that the word "encoding" in the document's body is never matched.
  const std::string_view declaration = text.substr(0, close);
  size_t i = declaration.find("encoding");
  if (i == std::string_view::npos) return std::nullopt;
  i += 8;
  while (i < declaration.size() && IsSpace(declaration[i])) ++i;
  if (i >= declaration.size() || declaration[i] != '=') return std::nullopt;
  ++i;
  while (i < declaration.size() && IsSpace(declaration[i])) ++i;
  if (i >= declaration.size() || (declaration[i] != '"' && declaration[i] != '\''))
    return std::nullopt;
  const size_t end = declaration.find(declaration[i], i + 1);
  if (end == std::string_view::npos) return std::nullopt;
  // Both are offsets into text, end being the closing quote's. For <?xml version="1.0"
  // encoding="gbk"?> begin is 30 and end 33.
  DeclaredEncoding found{i + 1, end, {}};
  for (char c : declaration.substr(i + 1, end - i - 1)) found.lower += LowerAscii(c);
  return found;
}

// The code page the text was written in, when it is not already UTF-8; null when it is, or when
// it declares an encoding that none of our makers ever wrote.
const char* LegacyCodePage(std::string_view text) {
  std::optional<DeclaredEncoding> declared = FindDeclaredEncoding(text);
  if (declared) {
    if (declared->lower == "gb2312" || declared->lower == "gbk") return kCodePage936;
    if (declared->lower == "gb18030") return kCodePageGb18030;
    if (declared->lower != "utf-8" && declared->lower != "utf8") return nullptr;
  }
  // Reached without a declared encoding or with one that claims UTF-8: the bytes decide, so a
  // false claim is still converted.
  return IsValidUtf8(text) ? nullptr : kCodePage936;
}

}  // namespace

std::string DescriptionAsUtf8(std::string_view text) {
  const char* codePage = LegacyCodePage(text);
  if (codePage == nullptr) return std::string(text);
  std::optional<std::string> converted = ToUtf8(text, codePage);
  if (!converted) return std::string(text);
  // Searched again because the offsets must index the converted string. Left saying "gbk", the
  // declaration would make a second call convert UTF-8 bytes once more.
  if (std::optional<DeclaredEncoding> declared = FindDeclaredEncoding(*converted)) {
    converted->replace(declared->begin, declared->end - declared->begin, "UTF-8");
  }
  return *converted;
}

bool ConvertDescriptionFile(const std::string& path) {
  std::string text;
  {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) return false;
  }
  const std::string converted = DescriptionAsUtf8(text);
  // Nothing to convert counts as success and leaves the file untouched.
  if (converted == text) return true;

  platform::CAtomicFile file(path);
  file.SetMode(0644);
  return file.Write(converted) && file.Commit(platform::Durability::Synced);
}

}  // namespace kovi
