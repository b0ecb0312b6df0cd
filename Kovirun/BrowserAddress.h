// Which addresses a magazine may hand to the system browser: a button's "open an address"
// action reaches the player as the FSCommand "openUrl", and its address must be an outside link
// (moviehost/OutsideLink.h); anything else is refused without a word.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kovi {

// The address to open in the browser for the movie's FSCommand, if it asks for one.
std::optional<std::string> BrowserAddressFor(std::string_view command, std::string_view argument);

}  // namespace kovi
