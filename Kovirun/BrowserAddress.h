// Which addresses a magazine may hand to the system browser: a button's "open an address"
// action reaches the player as the FSCommand "openUrl". Only web and mail addresses leave the
// player; files, scripts and any other scheme are refused without a word.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kovi {

// An http or https address with a host, or a mailto address with a recipient; the scheme in any
// case, no spaces or control characters anywhere.
bool IsBrowserAddress(std::string_view address);

// The address to open in the browser for the movie's FSCommand, if it asks for one.
std::optional<std::string> BrowserAddressFor(std::string_view command, std::string_view argument);

}  // namespace kovi
