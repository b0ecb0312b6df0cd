// The URLs of the movie schemes: "kovi://res/<path>" over a folder and
// "kovi-player://magazine/<path>" over a published magazine's files. Decoding is strict: a path
// that could leave its folder, or that cannot be decoded, is no path at all.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kovi {

inline constexpr std::string_view kResourceScheme = "kovi";
inline constexpr std::string_view kResourceHost = "res";
inline constexpr std::string_view kPlayerScheme = "kovi-player";
inline constexpr std::string_view kPlayerHost = "magazine";

// The raw path after "scheme://host/" with query and fragment removed; nothing when the URL has
// another scheme or host.
std::optional<std::string> RawSchemePath(std::string_view url, std::string_view scheme,
                                         std::string_view host);

// Percent-decoding; nothing on a broken escape or an encoded zero byte.
std::optional<std::string> PercentDecode(std::string_view text);
// Percent-encodes everything but unreserved characters (as encodeURIComponent does, and "/"
// too), so the result is one path segment.
std::string PercentEncodeSegment(std::string_view text);

// A folder-relative path from the raw path of a "kovi://res/" URL: each "/"-separated segment
// decoded on its own. Nothing for an empty path, an empty, "." or ".." segment, a segment that
// decodes to something holding "/", "\" or a zero, or a drive ("C:") as the first segment.
std::optional<std::string> DecodeFolderPath(std::string_view rawPath);
// The reverse: a "/"-separated relative path as a URL path, each segment encoded.
std::string EncodeFolderPath(std::string_view relativePath);

// A request of the player's movie.
struct PlayerRequest {
  enum class Rule {
    Document,  // the path "/": the movie itself
    Relative,  // a name looked up by the relative-path rule
    Absolute,  // "@abs/<encoded location>": looked up by the absolute-location rule
  };
  Rule rule = Rule::Document;
  std::string name;  // decoded name (Relative) or location (Absolute)
};
std::optional<PlayerRequest> DecodePlayerPath(std::string_view rawPath);

}  // namespace kovi
