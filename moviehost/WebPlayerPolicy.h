// The Content-Security-Policy of the web player's page, wherever it is served from: the web
// export's site and the published magazine that serves itself to the reader's browser.
#pragma once

#include <string>

namespace kovi {

// Everything from the site's own folder, nothing from any other origin; Flash clips add the right
// to compile their player's WebAssembly.
std::string WebPlayerContentSecurityPolicy(bool flashClips);

}  // namespace kovi
