/*
 * Loads the web engine and the window part at run time, handing failures back as text for the
 * launcher to print. The engine comes first, so that its absence is reported separately.
 */
#include "Kovirun/WindowModule.h"

#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/WriteAll.h"

namespace kovi {
namespace {

std::string LoaderError() {
  // dlerror clears the message as it returns it, so this is called once, right after the failure.
  const char* error = dlerror();
  return error ? error : "unknown reason";
}

}  // namespace

std::string LoadWebEngine() {
  // The handle is not kept: the library stays loaded until the process ends.
  if (dlopen(kWebEngineLibrary, RTLD_NOW | RTLD_GLOBAL) != nullptr) return {};
  return LoaderError();
}

std::variant<WindowMain, std::string> LoadWindowModule(std::span<const uint8_t> module) {
  int fd = memfd_create("Kovirun window", MFD_CLOEXEC);
  if (fd < 0) return std::string("no in-memory file: ") + std::strerror(errno);
  if (!platform::WriteAll(fd, module.data(), module.size())) {
    // Taken before close, which may change errno.
    std::string reason = std::string("writing the in-memory file: ") + std::strerror(errno);
    close(fd);
    return reason;
  }
  std::string path = "/proc/self/fd/" + std::to_string(fd);
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  close(fd);  // a loaded module keeps its own mapping
  if (handle == nullptr) return LoaderError();
  auto entry = reinterpret_cast<WindowMain>(dlsym(handle, "KovirunWindowMain"));
  if (entry == nullptr) return std::string("the window part has no entry");
  return entry;
}

}  // namespace kovi
