/*
 * Holds a lock by keeping a Unix socket bound to a per-user name: the kernel refuses a second bind
 * to that name, and closing the descriptor frees it.
 */
#include "platform/NamedLock.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>

namespace kovi::platform {

NamedLock::~NamedLock() { Release(); }

bool NamedLock::TryAcquire(const std::string& name) {
  // One object holds at most one lock; while it does, name is not looked at.
  if (m_fd >= 0) return true;
  std::string address = "kovi-lock-" + std::to_string(geteuid()) + "-" + name;
  sockaddr_un socketAddress{};
  socketAddress.sun_family = AF_UNIX;
  if (address.size() + 1 > sizeof socketAddress.sun_path) return false;
  // A leading zero byte puts the name in the abstract namespace: no file, gone with the process.
  std::memcpy(socketAddress.sun_path + 1, address.data(), address.size());
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  // Only the bytes in use are counted, since trailing zeros would become part of an abstract name.
  socklen_t length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + address.size());
  if (bind(fd, reinterpret_cast<sockaddr*>(&socketAddress), length) != 0) {
    close(fd);
    return false;
  }
  m_fd = fd;
  return true;
}

void NamedLock::Release() {
  if (m_fd >= 0) close(m_fd);
  m_fd = -1;
}

}  // namespace kovi::platform
