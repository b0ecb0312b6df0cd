// The magazine as a web site for the reader's own browser, where the player's window cannot be
// had: the web player of the web export over the files the magazine carries, answered from the
// executable's bytes. Only what one loopback address with one secret token asks for is answered:
//
//   http://127.0.0.1:PORT/TOKEN/            the web player's page
//   http://127.0.0.1:PORT/TOKEN/kovi/...    the web player's script and style sheet
//   http://127.0.0.1:PORT/TOKEN/NAME        a file of the magazine, by the relative-path rule
//   http://127.0.0.1:PORT/TOKEN/kovi-alive  the page saying it is still open
//
// A request whose Host is not that address (a rebound DNS name) is refused, any method but GET
// and HEAD is refused, a path without the token gets nothing. Each file is checked against the
// magazine's digest table before it is served; a damaged one is answered as missing.
// Display-free and socket-free: the server (LoopbackServer.h) hands requests in.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Kovirun/PayloadIntegrity.h"
#include "Kovirun/PayloadTable.h"

namespace kovi {

struct HttpRequest {
  std::string method;
  std::string target;  // as sent: path and query
  std::string host;    // the Host header
  std::string range;   // the Range header, empty without one
};

struct HttpResponse {
  int status = 404;
  std::vector<std::pair<std::string, std::string>> headers;
  std::span<const uint8_t>
      body;              // bytes that outlive the answer (the executable's mapping, the site)
  bool sendBody = true;  // false for HEAD: the headers describe the body all the same
};

// The web player as the magazine carries it: its page template, script and style sheet.
struct WebPlayerFiles {
  std::string_view page;  // "index.html" of the web export, with {{LANG}}, {{CSP}}, {{TITLE}}...
  std::span<const uint8_t> script;
  std::span<const uint8_t> style;
};

class CBrowserSite {
 public:
  // table and player must outlive the site; token is the secret part of every address.
  CBrowserSite(const CPayloadTable& table, WebPlayerFiles player, std::string token,
               std::string title);

  // The port the server listens on: it makes the one Host the site answers.
  void SetPort(uint16_t port);
  // The address to open: http://127.0.0.1:PORT/TOKEN/
  std::string Address() const;

  // Safe to call from several threads at once.
  HttpResponse Answer(const HttpRequest& request);

  // When the page last said it is open (never: the epoch), and when the reader last asked for
  // anything else (the site's making, before the first request).
  std::chrono::steady_clock::time_point LastSignal() const { return m_lastSignal.load(); }
  std::chrono::steady_clock::time_point LastRequest() const { return m_lastRequest.load(); }

 private:
  HttpResponse Serve(std::string_view path, const std::string& range);
  HttpResponse File(std::span<const uint8_t> bytes, std::string_view name,
                    const std::string& range) const;

  const CPayloadTable& m_table;
  CPayloadIntegrity m_integrity;
  WebPlayerFiles m_player;
  std::string m_token;
  std::string m_title;
  std::string m_page;  // the filled page
  std::string m_host;  // "127.0.0.1:PORT"
  std::string m_policy;
  std::atomic<std::chrono::steady_clock::time_point> m_lastSignal{};
  std::atomic<std::chrono::steady_clock::time_point> m_lastRequest{};
};

}  // namespace kovi
