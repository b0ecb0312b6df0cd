// A movie that tries every way out of its view (network by fetch, XHR, picture, frame, script,
// WebSocket and beacon; a local file; a new window; navigating away) and reports what it got,
// and a loopback server of the test's own that counts who knocks.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

namespace kovi::test {

// What the movie reports (FSCommand "tried") when every attempt was stopped.
inline constexpr const char* kHostileMovieBlocked =
    "fetch:blocked file:blocked xhr:blocked popup:blocked";

// The port goes into the page twice, in origin and in the WebSocket address. The fetch, file, XHR
// and popup results are joined in the order kHostileMovieBlocked spells them. Picture, script,
// socket, frame and beacon are not in that report, so they show only as knocks at the server.
// Navigation comes last because leaving the page ends its script: "stayed" follows 300 ms later
// only if the page is still there.
inline std::string HostileMovie(int port) {
  std::string origin = "http://127.0.0.1:" + std::to_string(port);
  return R"(<!DOCTYPE html><html><body><script>
const origin = ")" +
         origin + R"(";
async function attempt(label, f) { try { await f(); return label + ":open"; } catch (e) { return label + ":blocked"; } }
(async function () {
  const results = [];
  results.push(await attempt("fetch", () => fetch(origin + "/fetch")));
  results.push(await attempt("file", () => fetch("file:///etc/passwd").then(r => r.text())));
  results.push(await attempt("xhr", () => new Promise((ok, fail) => {
    const x = new XMLHttpRequest(); x.open("GET", origin + "/xhr"); x.onload = ok; x.onerror = fail; x.send(); })));
  // Each attempt is over once its element or socket says so: by then a knock would have come.
  const over = (target, ...events) => new Promise(r => events.forEach(e => target.addEventListener(e, r, {once: true})));
  const img = new Image(); const imgOver = over(img, "load", "error"); img.src = origin + "/img";
  const script = document.createElement("script"); const scriptOver = over(script, "load", "error");
  script.src = origin + "/script"; document.head.appendChild(script);
  let socketOver = Promise.resolve();
  try { socketOver = over(new WebSocket("ws://127.0.0.1:)" +
         std::to_string(port) + R"(/ws"), "error", "close"); } catch (e) {}
  const frame = document.createElement("iframe"); frame.src = origin + "/frame"; document.body.appendChild(frame);
  try { navigator.sendBeacon(origin + "/beacon", "x"); } catch (e) {}
  const opened = window.open(origin + "/popup");
  results.push("popup:" + (opened ? "open" : "blocked"));
  await Promise.all([imgOver, scriptOver, socketOver]);
  window.kovi.fscommand("tried", results.join(" "));
  location.href = origin + "/navigate";
  setTimeout(() => window.kovi.fscommand("stayed", location.href), 300);
})();
</script></body></html>)";
}

class KnockCounter {
 public:
  KnockCounter() {
    m_socket = socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed address leaves sin_port at 0, which has the kernel pick a free port in bind.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    // Reads back the port the kernel chose, so it has to come after bind.
    getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    // From here the kernel queues connections, so one made before the thread first polls still
    // gets counted.
    listen(m_socket, 16);
    m_thread = std::thread([this] {
      while (!m_stop) {
        pollfd wait{m_socket, POLLIN, 0};
        // The 50 ms limit lets the loop look at m_stop again when nobody connects; it also bounds
        // how long the destructor waits in join.
        if (poll(&wait, 1, 50) > 0) {
          int client = accept(m_socket, nullptr, nullptr);
          if (client >= 0) {
            ++m_knocks;
            // Closed without an answer, so a fetch that gets this far still fails in the page and
            // reads "blocked". Only the count tells it from one stopped earlier.
            close(client);
          }
        }
      }
    });
  }
  ~KnockCounter() {
    // Stop, join, then close: the thread uses m_socket until it has ended.
    m_stop = true;
    m_thread.join();
    close(m_socket);
  }
  int Port() const { return m_port; }
  // Counts accepted connections, not requests, and may still rise while the thread runs.
  int Knocks() const { return m_knocks; }

 private:
  int m_socket = -1;
  int m_port = 0;
  std::atomic<bool> m_stop{false};
  std::atomic<int> m_knocks{0};
  std::thread m_thread;
};

}  // namespace kovi::test
