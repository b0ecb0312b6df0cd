/*
 * Answers HTTP requests for one magazine opened in an ordinary browser. The constructor fills the
 * page template once; Answer then filters a request by Host, method and token before Serve maps
 * the decoded path to a player file, a built-in script or a payload entry, and File turns the
 * chosen bytes into a full, partial or refused-range response. SetPort has to run before requests
 * arrive, since both the Host comparison and Address read m_host, which is empty until then. Two
 * atomic times record the page's signals and its other requests, so another thread can read them
 * while answers are being made.
 */
#include "Kovirun/BrowserSite.h"

#include <algorithm>
#include <optional>

#include "moviehost/ByteRange.h"
#include "moviehost/HtmlText.h"
#include "moviehost/MovieContent.h"
#include "moviehost/SchemeUrl.h"
#include "moviehost/WebPlayerPolicy.h"

namespace kovi {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view kSignalPath = "kovi-alive";
constexpr std::string_view kAliveScriptPath = "kovi/alive.js";
// The page tells the player it is open as long as it is; a closed page falls silent.
constexpr std::string_view kAliveScript =
    "// Tells the player serving this page that the page is still open.\n"
    "(function () {\n"
    "  const say = () => fetch(\"kovi-alive\", { cache: \"no-store\" }).catch(() => {});\n"
    "  say();\n"
    "  setInterval(say, 10000);\n"
    "})();\n";
// The export's page loads the description as a script for pages opened from the disk; served,
// the player fetches koviInfo.xml itself.
constexpr std::string_view kNoDescriptionScript = "// The description is fetched: koviInfo.xml.\n";

void ReplaceAll(std::string& text, std::string_view what, std::string_view with) {
  // The search resumes behind the inserted text, so a replacement that contains the pattern is not
  // expanded again. The pattern must not be empty, as an empty one matches at every position.
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
}

HttpResponse Status(int status) {
  HttpResponse response;
  response.status = status;
  return response;
}

bool CarriesFlashClips(const CPayloadTable& table) {
  for (const CPayloadEntry& entry : table.Entries()) {
    std::string_view name = entry.name;
    // Only a name longer than the extension counts: "CLIP.SWF" gives the tail ".swf" and matches,
    // a bare ".swf" does not.
    if (name.size() > 4) {
      std::string tail(name.substr(name.size() - 4));
      std::transform(tail.begin(), tail.end(), tail.begin(),
                     [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      if (tail == ".swf") return true;
    }
  }
  return false;
}

}  // namespace

CBrowserSite::CBrowserSite(const CPayloadTable& table, WebPlayerFiles player, std::string token,
                           std::string title)
    : m_table(table),
      m_integrity(table),
      m_player(player),
      m_token(std::move(token)),
      m_title(std::move(title)),
      m_policy(WebPlayerContentSecurityPolicy(CarriesFlashClips(table))) {
  // The filled copy lives as long as the site, because responses carry spans into it rather than
  // copies.
  m_page = std::string(m_player.page);
  ReplaceAll(m_page, "{{LANG}}", "zh-CN");
  ReplaceAll(m_page, "{{CSP}}", m_policy);
  ReplaceAll(m_page, "{{TITLE}}", HtmlEscape(m_title.empty() ? std::string("Kovi") : m_title));
  ReplaceAll(m_page, "{{DESCRIPTION}}", "");
  ReplaceAll(m_page, "{{PAGES}}", "");
  ReplaceAll(m_page, "{{FIRST}}", "");
  // The export's first script draws the cover from the description it carries; served here, the
  // player fetches the description and draws the cover itself.
  ReplaceAll(m_page, "kovi/cover.js", "kovi/player.js");
  // A template without "</head>" is served without the script; its page then sends no signal and
  // LastSignal stays at the epoch.
  const size_t head = m_page.find("</head>");
  if (head != std::string::npos)
    m_page.insert(head, "<script src=\"" + std::string(kAliveScriptPath) + "\" defer></script>\n");
  // Starts the idle time at the site's making, so a reader who has not asked for anything yet does
  // not look idle since the epoch.
  m_lastRequest = Clock::now();
}

// Answer compares this text exactly, so "localhost" with the same port is refused with 421.
void CBrowserSite::SetPort(uint16_t port) { m_host = "127.0.0.1:" + std::to_string(port); }

std::string CBrowserSite::Address() const { return "http://" + m_host + "/" + m_token + "/"; }

HttpResponse CBrowserSite::Answer(const HttpRequest& request) {
  HttpResponse response;
  if (request.host != m_host) {
    response = Status(421);  // another name for this address: a rebound DNS name, never our page
  } else if (request.method != "GET" && request.method != "HEAD") {
    response = Status(405);
    response.headers.emplace_back("Allow", "GET, HEAD");
  } else {
    std::string_view target = request.target;
    // Drops query and fragment: "/T/a.png?x=1" becomes "/T/a.png". Without either mark,
    // find_first_of gives npos and the whole target stays.
    target = target.substr(0, target.find_first_of("?#"));
    // The closing slash is part of the match, so the token alone, without it, gets 404.
    const std::string prefix = "/" + m_token + "/";
    if (target.compare(0, prefix.size(), prefix) != 0) {
      response = Status(404);
    } else {
      response = Serve(target.substr(prefix.size()), request.range);
    }
  }
  // Added after the branches, so refusals carry these headers as well as served files.
  response.headers.emplace_back("Cache-Control", "no-store");
  response.headers.emplace_back("X-Content-Type-Options", "nosniff");
  response.headers.emplace_back("Referrer-Policy", "no-referrer");
  response.headers.emplace_back("Cross-Origin-Resource-Policy", "same-origin");
  response.headers.emplace_back("Content-Security-Policy", m_policy);
  // The body stays in the response for HEAD too, because the server takes Content-Length from its
  // size.
  response.sendBody = request.method != "HEAD";
  return response;
}

HttpResponse CBrowserSite::Serve(std::string_view encodedPath, const std::string& range) {
  const std::optional<std::string> path = PercentDecode(encodedPath);
  if (!path) return Status(404);
  auto bytes = [](std::string_view text) {
    return std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  };
  // Returns before m_lastRequest is touched: a page that merely stays open must not count as the
  // reader asking for something.
  if (*path == kSignalPath) {
    m_lastSignal = Clock::now();
    return Status(204);
  }
  m_lastRequest = Clock::now();
  if (path->empty() || *path == "index.html") return File(bytes(m_page), "index.html", range);
  if (*path == "kovi/player.js") return File(m_player.script, *path, range);
  if (*path == "kovi/player.css") return File(m_player.style, *path, range);
  if (*path == kAliveScriptPath) return File(bytes(kAliveScript), *path, range);
  if (*path == "koviInfo.js") return File(bytes(kNoDescriptionScript), *path, range);
  // The magazine's own files; the digest table (":kovi/...") and other names of the format stay
  // inside.
  if (path->front() == ':') return Status(404);
  // Keeps the first entry of the name. Its address matters, as the integrity check finds the
  // verdict's slot by the entry's position in the table.
  const CPayloadEntry* found = nullptr;
  m_table.AnswerRelative(*path, [&](const CPayloadEntry& entry) {
    if (found == nullptr) found = &entry;
  });
  // The first request for an entry may hash the whole file; later ones reuse the kept verdict. A
  // file the digest table does not list is answered as missing too.
  if (found == nullptr || m_integrity.Check(*found) != FileVerdict::Whole) return Status(404);
  return File({found->data, static_cast<size_t>(found->size)}, found->name, range);
}

HttpResponse CBrowserSite::File(std::span<const uint8_t> bytes, std::string_view name,
                                const std::string& range) const {
  HttpResponse response;
  response.headers.emplace_back("Accept-Ranges", "bytes");
  const ByteRange wanted = ParseByteRange(range, bytes.size());
  if (wanted.kind == ByteRange::Kind::Unsatisfiable) {
    response.status = 416;
    response.headers.emplace_back("Content-Range", "bytes */" + std::to_string(bytes.size()));
    return response;
  }
  // The type is judged from the start of the file even when a later part is sent; min keeps
  // first() inside files shorter than 64 bytes.
  response.headers.emplace_back(
      "Content-Type", ContentTypeFor(name, bytes.first(std::min<size_t>(bytes.size(), 64))));
  if (wanted.kind == ByteRange::Kind::Part) {
    response.status = 206;
    response.headers.emplace_back("Content-Range", "bytes " + std::to_string(wanted.first) + "-" +
                                                       std::to_string(wanted.last) + "/" +
                                                       std::to_string(bytes.size()));
    // last is inclusive, hence the + 1: first 100 and last 199 of 1000 bytes give 100 bytes and
    // "bytes 100-199/1000".
    response.body = bytes.subspan(wanted.first, wanted.last - wanted.first + 1);
  } else {
    response.status = 200;
    response.body = bytes;
  }
  return response;
}

}  // namespace kovi
