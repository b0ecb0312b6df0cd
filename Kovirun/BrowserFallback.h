// A published magazine read in the reader's own web browser, where the player's window cannot be
// had (WebKitGTK is missing) or the reader asks for it ("--browser"): the magazine serves itself
// on the loopback address (BrowserSite.h, LoopbackServer.h) and opens that address with the
// browser the reader chose in BROWSER, or else the desktop's (xdg-open). It prints one line with
// the address and ends, leaving nothing behind, when the page has been silent for a while (it was
// closed), after a long time without the reader asking for anything, or on Ctrl+C.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace kovi {

struct BrowserTimes {
  // The page says it is open every 10 s; a page silent this long is gone. Browsers slow the
  // timers of a page in the background down to once a minute.
  std::chrono::milliseconds pageGone{std::chrono::minutes(3)};
  // No page ever asked for anything: the browser did not open the address.
  std::chrono::milliseconds neverOpened{std::chrono::minutes(2)};
  // Nothing asked for but the page's signal.
  std::chrono::milliseconds idle{std::chrono::hours(12)};
};

// The times, with KOVIRUN_PAGE_GONE_MS (milliseconds) in place of pageGone when it is set.
BrowserTimes BrowserTimesFromEnvironment();

// The program that opens address: the first command of BROWSER (a list separated by ":", "%s"
// standing for the address, else the address last), or xdg-open.
std::vector<std::string> BrowserCommand(const std::string& address);

// Serves the magazine the running executable carries, in the reader's browser, and returns the
// exit code; nullopt when it carries no magazine (the bare player). noBrowserLine is said (in
// one line) when no browser can be started.
std::optional<int> ServeInBrowser(const std::string& noBrowserLine, const BrowserTimes& times);

}  // namespace kovi
