/*
 * Gathers the graphics facts first and decides from them separately, so the decision depends on
 * nothing but the record passed in.
 */
#include "Kovidesk/flash/host/EngineGraphics.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace kovi {

namespace {

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Mesa reads any value but "0" and "false" as set.
bool IsSet(const std::string& value) { return !value.empty() && value != "0" && value != "false"; }

}  // namespace

GraphicsFacts ReadGraphicsFacts(const std::string& driFolder) {
  GraphicsFacts facts;
  std::error_code ec;
  // A missing or unreadable folder sets ec instead of throwing; the loop then ends and renderNode
  // stays false.
  for (std::filesystem::directory_iterator it(driFolder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // A node lacking read or write permission is passed over, and the search goes on to the next.
    if (name.rfind("renderD", 0) == 0 && access(it->path().c_str(), R_OK | W_OK) == 0) {
      facts.renderNode = true;
      break;
    }
  }
  facts.libglAlwaysSoftware = Variable("LIBGL_ALWAYS_SOFTWARE");
  facts.galliumDriver = Variable("GALLIUM_DRIVER");
  return facts;
}

bool ComposeWithGL(const GraphicsFacts& facts) {
  if (!facts.renderNode || IsSet(facts.libglAlwaysSoftware)) return false;
  const std::string& driver = facts.galliumDriver;
  // Exact, case-sensitive names; an empty or different driver counts as hardware.
  return driver != "llvmpipe" && driver != "softpipe" && driver != "swrast";
}

}  // namespace kovi
