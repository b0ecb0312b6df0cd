/*
 * Loads the web engine and the window part at run time, giving failures back as text instead of
 * ending the process.
 */
#include "Kovirun/WindowModule.h"

#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kovi {
namespace {

std::string LoaderError() {
  // dlerror() clears the message it returns, so it is read once, right after the call that failed.
  const char* error = dlerror();
  return error ? error : "unknown reason";
}

}  // namespace

std::string LoadWebEngine() {
  if (dlopen(kWebEngineLibrary, RTLD_NOW | RTLD_GLOBAL) != nullptr) return {};
  return LoaderError();
}

std::variant<WindowMain, std::string> LoadWindowModule(std::span<const uint8_t> module) {
  int fd = memfd_create("Kovirun window", MFD_CLOEXEC);
  if (fd < 0) return std::string("no in-memory file: ") + std::strerror(errno);
  // write() may take only part of the bytes, so the loop goes on from where it stopped and repeats
  // a call broken off by a signal.
  for (size_t written = 0; written < module.size();) {
    ssize_t put = write(fd, module.data() + written, module.size() - written);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      // The reason is built before close(), which could change errno.
      std::string reason = std::string("writing the in-memory file: ") + std::strerror(errno);
      close(fd);
      return reason;
    }
    written += static_cast<size_t>(put);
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
