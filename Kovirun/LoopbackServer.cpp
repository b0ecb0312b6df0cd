/*
 * Accepts loopback connections and gives each a detached thread that reads one request head, asks
 * the caller's answer for a response, writes it and closes. Listen must succeed before Serve,
 * because it makes both the listening socket and the shared connection count. When Serve's loop
 * ends, it closes the listener and waits for the count to reach zero, so no request thread still
 * uses the server or the answer once it returns.
 */
#include "Kovirun/LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/WriteAll.h"

namespace kovi {
namespace {

// Tested before each read, so a head can pass this by almost one 4096-byte buffer. One that
// reaches it without a blank line is answered with 400.
constexpr size_t kMaxHead = 16 * 1024;
constexpr int kSocketSeconds = 10;   // a peer that neither sends nor reads for this long is dropped
constexpr int kMaxConnections = 64;  // more at once are closed unanswered: a browser opens a few

const char* Reason(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 204:
      return "No Content";
    case 206:
      return "Partial Content";
    case 400:
      return "Bad Request";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 416:
      return "Range Not Satisfiable";
    case 421:
      return "Misdirected Request";
    default:
      return "Error";
  }
}

std::string Lowered(std::string_view text) {
  std::string out(text);
  // The unsigned char parameter matters: std::tolower is undefined for negative values other than
  // EOF, which a plain char above 127 can become.
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
    text.remove_suffix(1);
  return text;
}

}  // namespace

// The count of running connection threads, guarded by lock. Each thread holds it by shared_ptr, so
// its last unlock still has a live mutex even if Serve has returned and the server is gone.
struct CLoopbackServer::Connections {
  std::mutex lock;
  std::condition_variable done;
  int open = 0;
};

// Takes the request line and the header fields, and fails without exactly one Host field. On
// false, request may already be partly filled. Other fields are only checked for a colon; of
// several Range fields the last one wins.
bool ParseHttpRequest(std::string_view head, HttpRequest& request) {
  size_t lineEnd = head.find("\r\n");
  if (lineEnd == std::string_view::npos) return false;
  std::string_view line = head.substr(0, lineEnd);
  // The target lies between the first and the last space: in "GET /a HTTP/1.1" these are at 3 and
  // 6, which leaves "/a". With a single space both searches meet and the line is rejected.
  const size_t first = line.find(' '), second = line.rfind(' ');
  if (first == std::string_view::npos || second == first) return false;
  if (line.substr(second + 1).substr(0, 7) != "HTTP/1.") return false;
  request.method = std::string(line.substr(0, first));
  request.target = std::string(line.substr(first + 1, second - first - 1));
  if (request.method.empty() || request.target.empty() || request.target.front() != '/')
    return false;
  bool hostSeen = false;
  for (size_t at = lineEnd + 2; at < head.size();) {
    size_t end = head.find("\r\n", at);
    if (end == std::string_view::npos) end = head.size();
    std::string_view field = head.substr(at, end - at);
    // May step past the end when the last field has no line break; the loop condition then ends
    // the reading.
    at = end + 2;
    if (field.empty()) break;
    const size_t colon = field.find(':');
    if (colon == std::string_view::npos) return false;
    const std::string name = Lowered(field.substr(0, colon));
    const std::string_view value = Trimmed(field.substr(colon + 1));
    if (name == "host") {
      if (hostSeen) return false;  // two Host headers: no telling which one a proxy read
      hostSeen = true;
      request.host = std::string(value);
    } else if (name == "range") {
      request.range = std::string(value);
    }
  }
  return hostSeen;
}

// Serve sets m_listen to -1 after closing it, so the descriptor is not closed twice.
CLoopbackServer::~CLoopbackServer() {
  if (m_listen >= 0) close(m_listen);
}

std::string CLoopbackServer::Listen() {
  m_listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (m_listen < 0) return std::strerror(errno);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;  // the system chooses
  socklen_t length = sizeof address;
  // getsockname must follow bind: it replaces the zero port in address with the one the system
  // chose.
  if (bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(m_listen, 64) != 0 ||
      getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    return std::strerror(errno);
  m_port = ntohs(address.sin_port);
  m_connections = std::make_shared<Connections>();
  return {};
}

void CLoopbackServer::Serve(const Answer& answer, const std::function<bool()>& ended, int wakeFd) {
  while (!ended()) {
    // The wake descriptor comes second so that it can be left out of the poll by its count when
    // there is none.
    pollfd watched[2] = {{m_listen, POLLIN, 0}, {wakeFd, POLLIN, 0}};
    const int ready = poll(watched, wakeFd >= 0 ? 2 : 1, 1000);
    if (ready < 0 && errno != EINTR) break;
    if (wakeFd >= 0 && (watched[1].revents & POLLIN)) break;
    // An interrupted poll also lands here, as does a timeout; both go back to asking ended().
    if (ready <= 0 || !(watched[0].revents & POLLIN)) continue;
    const int fd = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    {
      std::lock_guard hold(m_connections->lock);
      if (m_connections->open >= kMaxConnections) {
        close(fd);
        continue;
      }
      // Counted before the thread starts; otherwise the wait at the end could see zero while a
      // thread was still about to run.
      ++m_connections->open;
    }
    // answer is captured by reference, which holds only because Serve does not return before the
    // count is zero.
    std::thread([this, fd, &answer, connections = m_connections] {
      HandleConnection(fd, answer);
      std::lock_guard hold(connections->lock);
      if (--connections->open == 0) connections->done.notify_all();
    }).detach();
  }
  close(m_listen);
  m_listen = -1;
  // Every connection ends within the sockets' time limit.
  std::unique_lock hold(m_connections->lock);
  m_connections->done.wait(hold, [&] { return m_connections->open == 0; });
}

void CLoopbackServer::HandleConnection(int fd, const Answer& answer) {
  timeval limit{kSocketSeconds, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  std::string head;
  char buffer[4096];
  while (head.find("\r\n\r\n") == std::string::npos && head.size() < kMaxHead) {
    const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
    if (got < 0 && errno == EINTR) continue;
    // A closed peer and an expired time limit both end the reading; without a complete head the
    // answer is 400.
    if (got <= 0) break;
    head.append(buffer, static_cast<size_t>(got));
  }
  HttpRequest request;
  HttpResponse response;
  const size_t end = head.find("\r\n\r\n");
  // end + 2 keeps the line break that closes the last header line, which the parser needs when the
  // request line stands alone.
  if (end == std::string::npos ||
      !ParseHttpRequest(std::string_view(head).substr(0, end + 2), request)) {
    response.status = 400;
    response.sendBody = false;
  } else {
    response = answer(request);
  }
  std::string out =
      "HTTP/1.1 " + std::to_string(response.status) + " " + Reason(response.status) + "\r\n";
  for (const auto& [name, value] : response.headers) out += name + ": " + value + "\r\n";
  // HTTP forbids Content-Length on a 204. For HEAD the length is still that of the body which is
  // held back.
  if (response.status != 204)
    out += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
  out += "Connection: close\r\n\r\n";
  if (platform::WriteAll(fd, out.data(), out.size()) && response.sendBody && !response.body.empty())
    platform::WriteAll(fd, response.body.data(), response.body.size());
  shutdown(fd, SHUT_WR);
  close(fd);
}

}  // namespace kovi
