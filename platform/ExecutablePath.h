// Where the running program lives: the folder of /proc/self/exe, resolved through links.
#pragma once

#include <string>

namespace kovi::platform {

// Full path of the running executable; empty if the kernel does not tell.
std::string ExecutableFile();
// The executable's folder with a trailing "/", computed on the first call and kept.
const std::string& ExecutableFolder();

}  // namespace kovi::platform
