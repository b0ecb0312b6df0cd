/*
 * Resolves /proc/self/exe to find the running program and keeps its folder in a static shared by
 * later calls.
 */
#include "platform/ExecutablePath.h"

#include <climits>
#include <cstdlib>

namespace kovi::platform {

std::string ExecutableFile() {
  char resolved[PATH_MAX];
  if (realpath("/proc/self/exe", resolved) == nullptr) return {};
  return resolved;
}

const std::string& ExecutableFolder() {
  static const std::string folder = [] {
    std::string file = ExecutableFile();
    auto slash = file.rfind('/');
    // "/usr/bin/app" gives "/usr/bin/"; an empty path gives "./".
    return slash == std::string::npos ? std::string("./") : file.substr(0, slash + 1);
  }();
  return folder;
}

}  // namespace kovi::platform
