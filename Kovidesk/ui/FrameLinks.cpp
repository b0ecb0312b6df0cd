#include "Kovidesk/ui/FrameLinks.h"

#include <filesystem>

#include "Kovidesk/publish/ClientHandOff.h"
#include "platform/KeyValueStore.h"

namespace kovi::ui {

std::string WebSiteAddress() {
  std::string site = platform::ReadSystemValue(kMakerKey, kWebSiteValue).value_or(kDefaultWebSite);
  return site.empty() ? std::string(kDefaultWebSite) : site;
}

std::string HelpDocument(const AppPaths& paths) {
  std::error_code ec;
  if (std::filesystem::is_regular_file(paths.HelpFile(), ec)) return paths.HelpFile();
  return paths.HelpGuide();
}

}  // namespace kovi::ui
