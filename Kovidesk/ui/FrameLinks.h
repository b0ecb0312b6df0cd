// Where the web-site and help commands lead.
#pragma once

#include <string>

#include "Kovidesk/base/AppPaths.h"

namespace kovi::ui {

// The company web site: the maker's "WebSite" setting, or the default address.
std::string WebSiteAddress();
// The help file when it is installed, else the HTML user guide beside it.
std::string HelpDocument(const AppPaths& paths);

}  // namespace kovi::ui
