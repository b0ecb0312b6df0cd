/*
 * Returns the address unchanged when the command matches exactly and IsOutsideLink accepts it,
 * otherwise nullopt.
 */
#include "Kovirun/BrowserAddress.h"

#include "moviehost/OutsideLink.h"

namespace kovi {

std::optional<std::string> BrowserAddressFor(std::string_view command, std::string_view argument) {
  if (command != "openUrl" || !IsOutsideLink(argument)) return std::nullopt;
  return std::string(argument);
}

}  // namespace kovi
