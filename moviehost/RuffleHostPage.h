// The small page in which a real Flash movie plays: Ruffle from the resources folder, the movie
// filling the page, and the same bridge as the HTML movies (fscommand out; variables in are
// accepted and dropped, as Ruffle offers no way to set a movie's variables).
#pragma once

#include <string>
#include <string_view>

namespace kovi {

// swfUrl and ruffleFolderUrl are complete URLs ("kovi://res/flash/a.swf", "kovi://res/ruffle/").
std::string RuffleHostPage(std::string_view swfUrl, std::string_view ruffleFolderUrl);

}  // namespace kovi
