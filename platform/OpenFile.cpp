/*
 * Opens a regular file for reading and ties its descriptor to a shared object, which closes it
 * when the last shared_ptr goes.
 */
#include "platform/OpenFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kovi::platform {

std::shared_ptr<const OpenFile> OpenFile::Open(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat info {};
  // Opening a folder read-only can succeed, so the type is checked here.
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  return std::shared_ptr<const OpenFile>(new OpenFile(fd));
}

OpenFile::~OpenFile() { ::close(m_fd); }

}  // namespace kovi::platform
