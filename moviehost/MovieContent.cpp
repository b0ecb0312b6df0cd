/*
 * Derives a movie's kind from its first bytes and a Content-Type from its name. The two meet only
 * for "swf", where the bytes can overrule the extension.
 */
#include "moviehost/MovieContent.h"

#include <algorithm>
#include <array>
#include <utility>

namespace kovi {
namespace {

// Only a dot after the last slash counts: "a/B.SWF" gives "swf", while "v1.2/readme" gives an
// empty string.
std::string LowerExtension(std::string_view name) {
  size_t slash = name.find_last_of('/');
  size_t dot = name.find_last_of('.');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
  std::string ext(name.substr(dot + 1));
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return ext;
}

// Keys must be lower case and without the dot to match what LowerExtension returns. The array size
// must equal the number of rows: spare entries would have empty keys, which match a name without
// an extension and give it an empty type.
constexpr std::array<std::pair<std::string_view, std::string_view>, 28> kTypes{{
    {"html", "text/html; charset=utf-8"},
    {"htm", "text/html; charset=utf-8"},
    {"js", "text/javascript; charset=utf-8"},
    {"mjs", "text/javascript; charset=utf-8"},
    {"css", "text/css; charset=utf-8"},
    {"json", "application/json"},
    {"wasm", "application/wasm"},
    {"xml", "text/xml"},
    {"txt", "text/plain"},
    {"svg", "image/svg+xml"},
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"png", "image/png"},
    {"gif", "image/gif"},
    {"bmp", "image/bmp"},
    {"webp", "image/webp"},
    {"ico", "image/x-icon"},
    {"mp3", "audio/mpeg"},
    {"wav", "audio/wav"},
    {"ogg", "audio/ogg"},
    {"flv", "video/x-flv"},
    {"mp4", "video/mp4"},
    {"webm", "video/webm"},
    {"swf", "application/x-shockwave-flash"},
    {"woff", "font/woff"},
    {"woff2", "font/woff2"},
    {"ttf", "font/ttf"},
    {"otf", "font/otf"},
}};

}  // namespace

// The Flash signature must be at the very start. For HTML a UTF-8 byte order mark and blanks are
// skipped and a single "<" is enough, so an XML file counts as Html too; an empty or all-blank
// head is Unknown.
MovieKind ClassifyMovie(std::span<const uint8_t> head) {
  if (head.size() >= 3) {
    std::string_view sig(reinterpret_cast<const char*>(head.data()), 3);
    if (sig == "FWS" || sig == "CWS" || sig == "ZWS") return MovieKind::Swf;
  }
  size_t i = 0;
  if (head.size() >= 3 && head[0] == 0xEF && head[1] == 0xBB && head[2] == 0xBF) i = 3;
  while (i < head.size() &&
         (head[i] == ' ' || head[i] == '\t' || head[i] == '\r' || head[i] == '\n'))
    ++i;
  if (i < head.size() && head[i] == '<') return MovieKind::Html;
  return MovieKind::Unknown;
}

std::string ContentTypeFor(std::string_view name, std::span<const uint8_t> head) {
  std::string ext = LowerExtension(name);
  if (ext == "swf" && ClassifyMovie(head) == MovieKind::Html) return "text/html; charset=utf-8";
  auto found = std::find_if(kTypes.begin(), kTypes.end(),
                            [&](const auto& entry) { return entry.first == ext; });
  return std::string(found == kTypes.end() ? "application/octet-stream" : found->second);
}

}  // namespace kovi
