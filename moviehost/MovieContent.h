// What a movie file holds, told from its first bytes rather than its name: the suite keeps the
// historical ".swf" names for movies that are HTML documents.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kovi {

enum class MovieKind {
  Html,     // an HTML document: loaded as a page
  Swf,      // a Flash movie (FWS, CWS or ZWS): played through Ruffle in a small host page
  Unknown,  // anything else: loaded as it is, and the web engine shows what it can
};

MovieKind ClassifyMovie(std::span<const uint8_t> head);

// Content-Type of a served file: by the extension of its name (ASCII case ignored), except that
// a ".swf" whose bytes are an HTML document is served as HTML.
std::string ContentTypeFor(std::string_view name, std::span<const uint8_t> head);

}  // namespace kovi
