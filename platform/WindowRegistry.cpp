/*
 * Lets programs of one user find each other's windows by title and pass them data. Each
 * registration is a pair of entries in a shared folder, a socket and a title file, both named
 * after the window's handle. A sender goes from title to handle to socket path, writes a 16-byte
 * header and the bytes, then waits for a one-byte answer. The receiver has to call Register before
 * ServeOne, which takes one connection per call.
 */
#include "platform/WindowRegistry.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/AtomicFile.h"
#include "platform/WriteAll.h"

namespace kovi::platform {

namespace {

constexpr char kMagic[4] = {'K', 'V', 'C', 'D'};
// Magic at 0, tag at 4, payload size at 12, both numbers low byte first.
constexpr size_t kHeaderSize = 4 + 8 + 4;
// 64 MiB, checked by the sender before it connects and by the receiver before it allocates.
constexpr uint32_t kMaxMessage = 64u << 20;
constexpr char kAccepted = 'A';
constexpr char kRefused = 'R';

std::atomic<int> g_nextWindow{1};

// A folder only this user can enter: created 0700, or checked to be ours and closed to others.
bool MakePrivateFolder(const std::string& path) {
  // An existing entry is no failure yet; the checks below decide whether it will do.
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat info {};
  // lstat does not follow a symbolic link, so a link to a folder fails the S_ISDIR test.
  if (lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
  if (info.st_uid != geteuid()) return false;
  if ((info.st_mode & 077) != 0 && chmod(path.c_str(), 0700) != 0) return false;
  return true;
}

std::string SocketPathOf(const std::string& folder, WindowHandle handle) {
  return folder + "/" + std::to_string(handle) + ".sock";
}

bool FillAddress(const std::string& path, sockaddr_un& address) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  // The path must leave room for a terminating zero, which the memset has already put there.
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size());
  return true;
}

// A stream may deliver the bytes in pieces, so this loops. A peer that closes early or a time-out
// gives false; size 0 succeeds without reading, as for an empty message.
bool ReadAll(int fd, char* data, size_t size) {
  while (size > 0) {
    ssize_t done = recv(fd, data, size, 0);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    data += done;
    size -= static_cast<size_t>(done);
  }
  return true;
}

void SetTimeouts(int fd, int timeoutMs) {
  if (timeoutMs < 0) return;
  // 1500 ms becomes 1 s and 500000 µs. The limit applies to each single send or receive, not to
  // their sum.
  timeval limit{timeoutMs / 1000, static_cast<suseconds_t>((timeoutMs % 1000) * 1000)};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
}

bool OwnerAlive(WindowHandle handle) {
  // Undoes the packing done in Register. Signal 0 delivers nothing and just tests for the process;
  // EPERM still means that it exists.
  pid_t pid = static_cast<pid_t>(handle >> 20);
  return pid > 0 && (kill(pid, 0) == 0 || errno == EPERM);
}

}  // namespace

std::string WindowRegistryFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::string base;
  // An unset, empty or relative value falls back to /tmp.
  if (runtime != nullptr && *runtime == '/') {
    base = runtime;
  } else {
    base = "/tmp/kovi-" + std::to_string(geteuid());
    // mkdir creates one level at a time, so the base has to exist before the folder inside it.
    if (!MakePrivateFolder(base)) return {};
  }
  std::string folder = base + "/kovi-windows";
  if (!MakePrivateFolder(folder)) return {};
  return folder;
}

WindowHandle FindWindowByTitle(std::string_view title) {
  std::string folder = WindowRegistryFolder();
  if (folder.empty()) return 0;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return 0;
  WindowHandle found = 0;
  while (dirent* entry = readdir(dir)) {
    std::string_view name = entry->d_name;
    if (!name.ends_with(".title")) continue;
    char* end = nullptr;
    long long handle = std::strtoll(entry->d_name, &end, 10);
    // The number must run right up to the suffix: "12x.title" is skipped, and "x.title" parses as
    // 0.
    if (handle <= 0 || std::string_view(end) != ".title") continue;
    std::string titlePath = folder + "/" + entry->d_name;
    if (!OwnerAlive(handle)) {
      // Left behind by a program that ended without unregistering.
      unlink(titlePath.c_str());
      unlink(SocketPathOf(folder, handle).c_str());
      continue;
    }
    std::ifstream in(titlePath, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // Compared byte for byte with the whole file, so the title must be stored without a trailing
    // newline.
    if (text.str() == title) {
      found = handle;
      break;
    }
  }
  closedir(dir);
  return found;
}

SendResult SendCopyData(WindowHandle window, uint64_t tag, std::string_view bytes, int timeoutMs) {
  if (window <= 0) return SendResult::NoWindow;
  if (bytes.size() > kMaxMessage) return SendResult::Failed;
  std::string folder = WindowRegistryFolder();
  sockaddr_un address{};
  if (folder.empty() || !FillAddress(SocketPathOf(folder, window), address))
    return SendResult::NoWindow;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return SendResult::Failed;
  SetTimeouts(fd, timeoutMs);
  // A socket file with no listener behind it refuses the connection, which counts as no window.
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return SendResult::NoWindow;
  }
  char header[kHeaderSize];
  std::memcpy(header, kMagic, 4);
  for (int i = 0; i < 8; ++i) header[4 + i] = static_cast<char>(tag >> (8 * i));
  uint32_t size = static_cast<uint32_t>(bytes.size());
  for (int i = 0; i < 4; ++i) header[12 + i] = static_cast<char>(size >> (8 * i));
  char answer = 0;
  // Stops at the first failing step. A receiver that closes without answering makes the one-byte
  // read fail, hence Failed rather than Refused.
  bool ok = WriteAll(fd, header, sizeof header) && WriteAll(fd, bytes.data(), bytes.size()) &&
            ReadAll(fd, &answer, 1);
  close(fd);
  if (!ok) return SendResult::Failed;
  return answer == kAccepted ? SendResult::Delivered : SendResult::Refused;
}

WindowEndpoint::~WindowEndpoint() { Unregister(); }

bool WindowEndpoint::Register(std::string_view title) {
  Unregister();
  std::string folder = WindowRegistryFolder();
  if (folder.empty()) return false;
  // Process id above, 20-bit counter below: process 1234 with counter 5 gives 1234 * 1048576 + 5 =
  // 1293942789. The mask keeps a large counter from spilling into the process id.
  WindowHandle handle = static_cast<WindowHandle>(getpid()) << 20 | (g_nextWindow++ & 0xFFFFF);
  std::string socketPath = SocketPathOf(folder, handle);
  sockaddr_un address{};
  if (!FillAddress(socketPath, address)) return false;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  unlink(socketPath.c_str());  // a leftover of an earlier process with our id
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 8) != 0) {
    close(fd);
    return false;
  }
  // The title goes in last and atomically, so a finder never sees a title without its socket.
  std::string titlePath = folder + "/" + std::to_string(handle) + ".title";
  // It lives as long as the window: nothing to keep across a power cut.
  if (!WriteFileAtomically(titlePath, title, Durability::Unsynced)) {
    // Closing a bound socket leaves its file in the folder, so that is removed separately.
    close(fd);
    unlink(socketPath.c_str());
    return false;
  }
  // Set only once everything has succeeded: m_listen >= 0 means a complete registration, and
  // Unregister and ServeOne rely on that.
  m_listen = fd;
  m_handle = handle;
  m_socketPath = socketPath;
  m_titlePath = titlePath;
  return true;
}

void WindowEndpoint::Unregister() {
  if (m_listen < 0) return;
  // The reverse of Register: the title goes first, so that finders stop seeing the window before
  // its socket disappears.
  unlink(m_titlePath.c_str());
  unlink(m_socketPath.c_str());
  close(m_listen);
  m_listen = -1;
  m_handle = 0;
}

bool WindowEndpoint::ServeOne(const Handler& handler, int timeoutMs) {
  if (m_listen < 0) return false;
  pollfd waiting{m_listen, POLLIN, 0};
  int ready;
  do {
    ready = poll(&waiting, 1, timeoutMs);
  } while (ready < 0 && errno == EINTR);
  if (ready <= 0) return false;
  int fd = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
  if (fd < 0) return false;
  // timeoutMs covers just the wait for a connection; this keeps a silent peer from blocking the
  // window for good.
  SetTimeouts(fd, 5000);

  ucred peer{};
  socklen_t length = sizeof peer;
  // The kernel supplies these credentials, and they are checked before any of the peer's bytes are
  // read.
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || peer.uid != geteuid()) {
    char refused = kRefused;
    WriteAll(fd, &refused, 1);
    close(fd);
    return false;
  }
  char header[kHeaderSize];
  if (!ReadAll(fd, header, sizeof header) || std::memcmp(header, kMagic, 4) != 0) {
    close(fd);
    return false;
  }
  // Each char passes through uint8_t first; a negative one would otherwise extend its sign over
  // the higher bytes.
  uint64_t tag = 0;
  for (int i = 0; i < 8; ++i)
    tag |= static_cast<uint64_t>(static_cast<uint8_t>(header[4 + i])) << (8 * i);
  uint32_t size = 0;
  for (int i = 0; i < 4; ++i)
    size |= static_cast<uint32_t>(static_cast<uint8_t>(header[12 + i])) << (8 * i);
  if (size > kMaxMessage) {
    char refused = kRefused;
    WriteAll(fd, &refused, 1);
    close(fd);
    return false;
  }
  std::string bytes(size, '\0');
  if (!ReadAll(fd, bytes.data(), size)) {
    close(fd);
    return false;
  }
  // The handler finishes before the answer is sent, so its running time counts against the
  // sender's time-out. The view points into a local string: a handler that keeps the data must
  // copy it.
  handler(tag, bytes);
  char accepted = kAccepted;
  WriteAll(fd, &accepted, 1);
  close(fd);
  return true;
}

}  // namespace kovi::platform
