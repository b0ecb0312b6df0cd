/*
 * Serves the magazine inside the running executable to a web browser until the reading is over.
 * ServeInBrowser first secures what it needs, in order: the payload, the player's three files, a
 * random token and a listening server. Only then does it block the ending signals and launch the
 * browser, so an earlier failure leaves no browser open on a dead address. From there the server
 * hands requests to the site, while the ended callback compares the site's times with the limits
 * and watches the launcher.
 */
#include "Kovirun/BrowserFallback.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/random.h>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "Kovirun/BrowserSite.h"
#include "Kovirun/LoopbackServer.h"
#include "Kovirun/PayloadTable.h"
#include "language/TextMarker.h"
#include "platform/ExecutablePath.h"
#include "platform/MappedFile.h"
#include "platform/ResourceSection.h"

extern char** environ;

namespace kovi {
namespace {

using Clock = std::chrono::steady_clock;

// 32 bytes from the system's random source, as hex: no address can be guessed.
std::string RandomToken() {
  unsigned char bytes[32];
  size_t got = 0;
  // getrandom may deliver fewer bytes than asked for, so the rest is requested again. A failure
  // gives an empty token, which ServeInBrowser reports as a problem instead of serving.
  while (got < sizeof bytes) {
    const ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
    if (n < 0) return {};
    got += static_cast<size_t>(n);
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string token;
  for (unsigned char b : bytes) {
    // High half first: the byte 0x3f becomes "3f", and 32 bytes make 64 characters.
    token += kHex[b >> 4];
    token += kHex[b & 15];
  }
  return token;
}

// The browser runs in a process group of its own, with the signals as they were: Ctrl+C on the
// terminal ends the magazine's server, not the reader's browser.
pid_t Launch(const std::vector<std::string>& command) {
  std::vector<char*> argv;
  // The pointers borrow the strings of command, which must stay unchanged until the spawn has
  // returned.
  for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, handled;
  sigemptyset(&none);
  sigemptyset(&handled);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&handled, s);
  // ServeInBrowser has blocked these signals by the time it calls this, and a child inherits the
  // blocked set; without the empty mask the browser could not be ended by them.
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &handled);
  // Group 0 means a new group led by the child itself.
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  return pid;
}

}  // namespace

BrowserTimes BrowserTimesFromEnvironment() {
  BrowserTimes times;
  if (const char* value = std::getenv("KOVIRUN_PAGE_GONE_MS"); value != nullptr && *value != '\0') {
    char* end = nullptr;
    const long ms = std::strtol(value, &end, 10);
    // The whole value must be a number above zero: "90s" stops at the s and, like "0" or "-5",
    // leaves the default in place.
    if (*end == '\0' && ms > 0) times.pageGone = std::chrono::milliseconds(ms);
  }
  return times;
}

std::vector<std::string> BrowserCommand(const std::string& address) {
  std::string chosen;
  if (const char* browser = std::getenv("BROWSER"); browser != nullptr) {
    chosen = browser;
    // Without a colon, find gives npos and the whole value is kept. From "viewer --new %s:other"
    // the command becomes viewer, --new and the address.
    chosen = chosen.substr(0, chosen.find(':'));
  }
  std::vector<std::string> command;
  std::istringstream words(chosen);
  bool placed = false;
  for (std::string word; words >> word;) {
    // The search resumes behind the inserted address, so a "%s" within the address itself is not
    // replaced again.
    for (size_t at = word.find("%s"); at != std::string::npos;
         at = word.find("%s", at + address.size())) {
      word.replace(at, 2, address);
      placed = true;
    }
    command.push_back(word);
  }
  // Reached when BROWSER is unset, blank or begins with a colon.
  if (command.empty()) command.push_back("xdg-open");
  if (!placed) command.push_back(address);
  return command;
}

std::optional<int> ServeInBrowser(const std::string& noBrowserLine, const BrowserTimes& times) {
  CPayloadTable table;
  table.LoadPayloadTable();
  if (table.Trailer() == CPayloadTable::TrailerState::NoPayload) return std::nullopt;
  auto say = [](const std::string& line) { std::fprintf(stderr, "Kovirun: %s\n", line.c_str()); };

  // The three spans point into this mapping, so it has to stay open for as long as the server
  // answers.
  platform::MappedFile self;
  std::optional<std::span<const uint8_t>> page, script, style;
  if (self.Open(platform::ExecutableFile())) {
    page = platform::FindResource(self.Bytes(), {0, "WEB"}, {0, "PAGE"});
    script = platform::FindResource(self.Bytes(), {0, "WEB"}, {0, "SCRIPT"});
    style = platform::FindResource(self.Bytes(), {0, "WEB"}, {0, "STYLE"});
  }
  if (!page || !script || !style) {
    say(Tr(N_("这个程序已损坏：缺少它的网页播放器。")));
    return 1;
  }
  const std::string token = RandomToken();
  CLoopbackServer server;
  std::string problem = token.empty() ? std::string("no random numbers") : server.Listen();
  if (!problem.empty()) {
    say(Filled(Tr(N_("无法在本机为浏览器提供这本杂志：{reason}")), {{"{reason}", problem}}));
    return 1;
  }
  WebPlayerFiles player{
      {reinterpret_cast<const char*>(page->data()), page->size()}, *script, *style};
  CBrowserSite site(table, player, token, CaptionFromExecutablePath(platform::ExecutableFile()));
  // The port is known once Listen has succeeded, and must be set before the address is asked for
  // below.
  site.SetPort(server.Port());

  // Ctrl+C, a closed terminal and a plain kill end the serving as the page's silence does.
  sigset_t ending;
  sigemptyset(&ending);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&ending, s);
  // Blocked signals stay pending and can be read from the descriptor; unblocked, their default
  // action would kill the process before the server could finish.
  sigprocmask(SIG_BLOCK, &ending, nullptr);
  const int signals = signalfd(-1, &ending, SFD_CLOEXEC);

  const std::string address = site.Address();
  pid_t launcher = Launch(BrowserCommand(address));
  if (launcher < 0) {
    say(noBrowserLine);
    return 1;
  }
  const auto started = Clock::now();
  // The value before any request has come; a later difference from it shows that a page has asked
  // for something.
  const auto made = site.LastRequest();
  bool noBrowser = false, announced = false;
  // One line either way: the address once the browser took it (its launcher ended well, or the
  // page asked for something), or that no browser could be started.
  auto announce = [&] {
    if (announced) return;
    announced = true;
    std::fprintf(stdout, "%s\n",
                 Filled(Tr(N_("这本杂志在你的浏览器中打开：{address}（按 Ctrl+C 结束）")),
                        {{"{address}", address}})
                     .c_str());
    std::fflush(stdout);
  };
  auto ended = [&] {
    const auto now = Clock::now();
    const auto signal = site.LastSignal();
    const bool opened = signal != Clock::time_point{};
    const bool asked = opened || site.LastRequest() != made;
    if (asked) announce();
    if (launcher > 0) {
      int status = 0;
      // WNOHANG returns at once while the launcher still runs. Once it has been collected,
      // launcher becomes 0 so that its process number is not waited for again.
      if (waitpid(launcher, &status, WNOHANG) == launcher) {
        launcher = 0;
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
          announce();
        else if (!asked)
          noBrowser = true;  // the launcher gave up before any page came
      }
    }
    if (noBrowser) return true;
    // Either limit ends the serving: a page that still signals is dropped when its last request is
    // older than idle.
    if (opened) return now - signal > times.pageGone || now - site.LastRequest() > times.idle;
    // Measured from the launch, and requests do not extend it: a page that was fetched but has
    // never signalled is given up after two minutes by default.
    return now - started > times.neverOpened;
  };
  server.Serve([&](const HttpRequest& request) { return site.Answer(request); }, ended, signals);
  if (signals >= 0) close(signals);
  // This flag is set only if the launcher failed before any request, so the failure line never
  // follows the announced address.
  if (noBrowser) {
    say(noBrowserLine);
    return 1;
  }
  return 0;
}

}  // namespace kovi
