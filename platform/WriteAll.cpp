#include "platform/WriteAll.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace kovi::platform {

bool WriteAll(int fd, const void* data, size_t size) {
  const char* at = static_cast<const char*>(data);
  // Every descriptor is tried as a socket first; one that is not is written plainly from then on.
  bool socket = true;
  while (size > 0) {
    ssize_t done = socket ? ::send(fd, at, size, MSG_NOSIGNAL) : ::write(fd, at, size);
    if (done < 0 && errno == ENOTSOCK && socket) {
      socket = false;
      continue;
    }
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    at += done;
    size -= static_cast<size_t>(done);
  }
  return true;
}

}  // namespace kovi::platform
