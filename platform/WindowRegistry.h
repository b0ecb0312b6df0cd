// Top-level windows that other programs can find by title and send data to.
//
// A program that owns a titled window registers it: it listens on a Unix-domain socket in a
// per-user folder (mode 0700, under $XDG_RUNTIME_DIR, or a folder named with the user id under
// /tmp when that is not set) and leaves the title beside it. Finding a window by its exact title
// finds its socket. Sending "copy data" writes one framed message (a 64-bit tag and the bytes)
// and waits for the receiver's acknowledgement, so a send returns only after the receiver has
// handled it. A receiver accepts messages only from processes of its own user.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace kovi::platform {

// A registered window; 0 is no window. The value carries the owner's process id, so a handle
// can be passed to another program as a decimal number.
using WindowHandle = int64_t;

// The registry folder, created when missing; empty when it cannot be made safe (for example a
// folder of that name that belongs to another user).
std::string WindowRegistryFolder();

// The first live window with exactly this title, 0 when there is none.
WindowHandle FindWindowByTitle(std::string_view title);

enum class SendResult {
  Delivered,  // the receiver handled the message
  NoWindow,   // no such window (never registered, or its program has gone)
  Refused,    // the receiver turned the message down
  Failed,     // the connection broke or the receiver did not answer in time
};

// Sends one message to window and waits (at most timeoutMs) until it has been handled.
SendResult SendCopyData(WindowHandle window, uint64_t tag, std::string_view bytes,
                        int timeoutMs = 10000);

// The receiving end: registers a title and serves messages one at a time.
class WindowEndpoint {
 public:
  using Handler = std::function<void(uint64_t tag, std::string_view bytes)>;

  WindowEndpoint() = default;
  ~WindowEndpoint();
  WindowEndpoint(const WindowEndpoint&) = delete;
  WindowEndpoint& operator=(const WindowEndpoint&) = delete;

  // Registers the window; false when the registry folder or the socket cannot be set up.
  bool Register(std::string_view title);
  // Removes the registration (also done at destruction).
  void Unregister();

  WindowHandle Handle() const { return m_handle; }
  // The listening socket, for a caller that waits on several sources at once.
  int Fd() const { return m_listen; }

  // Waits up to timeoutMs (-1: no limit) for one sender and handles its message. True when a
  // message was handled; false on time-out, a refused sender or a broken message.
  bool ServeOne(const Handler& handler, int timeoutMs);

 private:
  int m_listen = -1;
  WindowHandle m_handle = 0;
  std::string m_socketPath;
  std::string m_titlePath;
};

}  // namespace kovi::platform
