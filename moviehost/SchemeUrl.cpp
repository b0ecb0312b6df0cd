/*
 * Takes scheme URLs apart and builds their paths. RawSchemePath cuts out the path still encoded;
 * DecodeFolderPath or DecodePlayerPath then decodes it under its own rules, and EncodeFolderPath
 * goes the other way. Splitting comes before decoding, so an encoded character cannot change a
 * path's structure.
 */
#include "moviehost/SchemeUrl.h"

namespace kovi {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_' || c == '.' || c == '~';
}

}  // namespace

// Only url is folded to lower case, so scheme and host must be given in lower case. An empty
// string means the root was asked for; nullopt means the URL is not ours.
std::optional<std::string> RawSchemePath(std::string_view url, std::string_view scheme,
                                         std::string_view host) {
  std::string prefix;
  prefix.append(scheme).append("://").append(host).append("/");
  if (url.size() < prefix.size()) return std::nullopt;
  // Scheme and host compare without regard to ASCII case, as URLs do.
  for (size_t i = 0; i < prefix.size(); ++i) {
    char a = url[i], b = prefix[i];
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    if (a != b) return std::nullopt;
  }
  std::string_view rest = url.substr(prefix.size());
  size_t end = rest.find_first_of("?#");
  // Without a query or fragment end is npos, and substr takes all the rest.
  return std::string(rest.substr(0, end));
}

std::optional<std::string> PercentDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out.push_back(text[i]);
      continue;
    }
    // Two digits must follow: "%4" is refused, "%41" becomes "A".
    if (i + 2 >= text.size()) return std::nullopt;
    int high = HexValue(text[i + 1]), low = HexValue(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    char c = static_cast<char>(high * 16 + low);
    // A zero byte would end the name early wherever it is used as a C string.
    if (c == '\0') return std::nullopt;
    out.push_back(c);
    i += 2;
  }
  return out;
}

// Works byte by byte, so a UTF-8 "é" becomes "%C3%A9"; a slash is encoded too.
std::string PercentEncodeSegment(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (IsUnreserved(c)) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

// An empty segment is refused, which rules out leading, trailing and doubled slashes.
std::optional<std::string> DecodeFolderPath(std::string_view rawPath) {
  if (rawPath.empty()) return std::nullopt;
  std::string out;
  size_t start = 0;
  bool firstSegment = true;
  while (true) {
    size_t slash = rawPath.find('/', start);
    std::string_view raw =
        rawPath.substr(start, slash == std::string_view::npos ? slash : slash - start);
    auto segment = PercentDecode(raw);
    if (!segment || segment->empty() || *segment == "." || *segment == "..") return std::nullopt;
    // "a%2Fb" is one segment in the URL but would be two in the folder.
    if (segment->find_first_of("/\\") != std::string::npos) return std::nullopt;
    // A first segment such as "C:" would name a drive instead of an entry in the folder.
    if (firstSegment && segment->size() >= 2 && (*segment)[1] == ':' &&
        (((*segment)[0] >= 'A' && (*segment)[0] <= 'Z') ||
         ((*segment)[0] >= 'a' && (*segment)[0] <= 'z')))
      return std::nullopt;
    if (!firstSegment) out.push_back('/');
    out += *segment;
    firstSegment = false;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return out;
}

// Slashes stay as separators and empty segments are kept; "a b/c" becomes "a%20b/c".
std::string EncodeFolderPath(std::string_view relativePath) {
  std::string out;
  size_t start = 0;
  while (true) {
    size_t slash = relativePath.find('/', start);
    out += PercentEncodeSegment(
        relativePath.substr(start, slash == std::string_view::npos ? slash : slash - start));
    if (slash == std::string_view::npos) break;
    out.push_back('/');
    start = slash + 1;
  }
  return out;
}

std::optional<PlayerRequest> DecodePlayerPath(std::string_view rawPath) {
  if (rawPath.empty()) return PlayerRequest{};
  constexpr std::string_view kAbsolute = "@abs/";
  PlayerRequest request;
  // The mark is compared before decoding, so "%40abs/x" is a relative name, "@abs/x".
  if (rawPath.substr(0, kAbsolute.size()) == kAbsolute) {
    request.rule = PlayerRequest::Rule::Absolute;
    rawPath.remove_prefix(kAbsolute.size());
  } else {
    request.rule = PlayerRequest::Rule::Relative;
  }
  auto name = PercentDecode(rawPath);
  // "@abs/" with nothing behind it names no file and is refused.
  if (!name || name->empty()) return std::nullopt;
  request.name = std::move(*name);
  return request;
}

}  // namespace kovi
