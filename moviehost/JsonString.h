// Text handed to a movie's script as a JSON string literal, so no value can break out of the
// call it is placed in.
#pragma once

#include <string>
#include <string_view>

namespace kovi {

// A double-quoted literal of utf8. Quotes, backslashes, control characters, "<" (so a literal
// can sit in a <script> element) and the two JavaScript line separators are escaped; a byte that
// is not part of valid UTF-8 becomes U+FFFD.
std::string JsonStringLiteral(std::string_view utf8);

}  // namespace kovi
