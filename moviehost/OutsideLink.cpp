/*
 * Decides by the text of an address alone whether it may leave for the system browser; nothing is
 * decoded or looked up.
 */
#include "moviehost/OutsideLink.h"

#include <algorithm>

namespace kovi {
namespace {

// prefix must be lower case, as only text is folded.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

bool IsOutsideLink(std::string_view address) {
  bool clean = std::none_of(address.begin(), address.end(), [](char c) {
    // Unsigned, so that UTF-8 bytes above 0x7F are not negative and taken for control characters.
    auto byte = static_cast<unsigned char>(c);
    return byte <= 0x20 || byte == 0x7F;
  });
  if (!clean) return false;
  for (std::string_view scheme : {"http://", "https://"}) {
    if (!StartsWithNoCase(address, scheme)) continue;
    std::string_view rest = address.substr(scheme.size());
    return !rest.empty() && rest.front() != '/' && rest.front() != '?' && rest.front() != '#';
  }
  return StartsWithNoCase(address, "mailto:") && address.size() > 7;
}

}  // namespace kovi
