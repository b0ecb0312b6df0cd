// Which addresses leave a movie for the system browser: a link the reader follows in a movie, a
// link meant for a new window, and a magazine's "open an address" button all ask this one rule.
// Only web and mail addresses leave; files, scripts, the movies' own schemes and any other scheme
// stay refused.
#pragma once

#include <string_view>

namespace kovi {

// An http or https address with a host, or a mailto address with a recipient; the scheme in any
// case, no spaces or control characters anywhere.
bool IsOutsideLink(std::string_view address);

}  // namespace kovi
