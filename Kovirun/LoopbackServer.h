// A small HTTP/1.1 server on the loopback address, on a port the system chooses: one request per
// connection, each connection on a thread of its own (a video read in ranges does not hold the
// page's other requests back), every answer closing its connection. What to answer is the
// caller's; the server only reads requests and writes answers.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Kovirun/BrowserSite.h"

namespace kovi {

class CLoopbackServer {
 public:
  using Answer = std::function<HttpResponse(const HttpRequest&)>;

  ~CLoopbackServer();

  // Listens on 127.0.0.1; the reason when it cannot.
  std::string Listen();
  uint16_t Port() const { return m_port; }

  // Serves connections until ended() says so (asked at every connection and at least once a
  // second) or a readable wakeFd (-1: none) tells it to stop. answer must outlive the server's
  // last connection: Serve waits for the connections it started before it returns.
  void Serve(const Answer& answer, const std::function<bool()>& ended, int wakeFd);

 private:
  void HandleConnection(int fd, const Answer& answer);

  int m_listen = -1;
  uint16_t m_port = 0;
  struct Connections;
  std::shared_ptr<Connections> m_connections;
};

// Reads one request's head from raw bytes (up to the blank line); false when it is no request.
bool ParseHttpRequest(std::string_view head, HttpRequest& request);

}  // namespace kovi
