// A published magazine on a machine without WebKitGTK: it serves itself on the loopback address
// to the reader's browser (here a script that records the address), answers only what the safe
// form of a local server allows, and ends once the page stops saying it is open.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Kovidesk/base/KoviProject.h"
#include "Kovidesk/publish/MagazineWriter.h"
#include "Kovidesk/publish/WebSitePage.h"
#include "Kovirun/BrowserFallback.h"
#include "Kovirun/BrowserSite.h"
#include "Kovirun/PayloadTable.h"
#include "Kovirun/WindowModule.h"
#include "TempFolder.h"
#include "TestSupport.h"
#include "moviehost/WebPlayerPolicy.h"
#include "platform/ChildProcess.h"
#include "support/PublishTestSupport.h"

namespace kovi {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::WaitFor;
using test::WriteFile;

// The description names both media files that Magazine() writes, with backslashes where the
// requests use slashes. The test later fetches koviInfo.xml and compares it with this text byte
// for byte.
constexpr const char* kDescription =
    "<kovi><coverPage letfBg=\"pictureLib\\cover.jpg\" rightBg=\"\" musicBg=\"\">"
    "<element elementType=\"video\"><commonAttribute name=\"videos\\clip.flv\"/></element>"
    "</coverPage></kovi>";

// Builds the same 200000 bytes on each call, so a test can work out an expected range without
// reading the magazine. After the three letters "FLV", the byte at offset n is 'a' + (n - 3) % 26:
// offset 1000 holds 'j', since 997 % 26 is 9, and the last three bytes are "cde". A range that
// starts one byte off therefore gives different text.
std::string VideoBytes() {
  std::string video = "FLV";
  for (int i = 0; video.size() < 200000; ++i) video += static_cast<char>('a' + i % 26);
  return video;
}

// The player stub with a cover picture, a video and the description appended, as the maker
// publishes them.
fs::path Magazine(const fs::path& folder) {
  const fs::path files = folder / "payload";
  WriteFile(files / "koviInfo.xml", kDescription);
  WriteFile(files / "pictureLib/cover.jpg", "cover picture");
  WriteFile(files / "videos/clip.flv", VideoBytes());
  const fs::path magazine = folder / "Spring.exe";
  // The stub has to be in place before AppendPayload adds to it. copy_file throws when the target
  // already exists, so a folder can hold one magazine at a time.
  fs::copy_file(
      fs::path(KOVI_TEST_STAGE_DIR) / "SoftWareResources/FlashResources/Kovirun/Kovirun.exe",
      magazine);
  CKoviProject project;
  project.m_strPayloadRoot = files.string();
  EXPECT_TRUE(AppendPayload(project, magazine.string(), files.string()).Ok());
  return magazine;
}

// A parsed HTTP reply. A status of 0 means that no complete reply head arrived, which is also what
// a refused connection leaves.
struct Answer {
  int status = 0;
  std::string head;
  std::string body;
  std::string Header(const std::string& name) const {
    // The leading line break keeps the name from matching inside another header's name or value.
    // The 4 added below skips that break and the ": " after the name, so for "\r\nContent-Length:
    // 13" the value starts 18 characters after the match. The name is matched with its case, and
    // an absent header gives an empty string.
    const size_t at = head.find("\r\n" + name + ": ");
    if (at == std::string::npos) return "";
    const size_t from = at + name.size() + 4;
    return head.substr(from, head.find("\r\n", from) - from);
  }
};

// One request over a fresh connection, read to the server's close.
Answer Fetch(uint16_t port, const std::string& request) {
  Answer answer;
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return answer;
  }
  // MSG_NOSIGNAL turns a connection already closed by the server into an error return; otherwise
  // SIGPIPE could end the whole test program.
  send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  std::string all;
  char buffer[8192];
  // The loop stops when recv returns 0 at the server's close, or a negative value on error.
  // Content-Length is not consulted, so the body holds whatever really came, which lets the HEAD
  // case prove that nothing followed the head.
  for (ssize_t got; (got = recv(fd, buffer, sizeof buffer, 0)) > 0;)
    all.append(buffer, static_cast<size_t>(got));
  close(fd);
  const size_t end = all.find("\r\n\r\n");
  if (end == std::string::npos) return answer;
  // One line break of the blank line stays in the head, so that the last header's value also ends
  // in "\r\n" for Header() to find.
  answer.head = all.substr(0, end + 2);
  answer.body = all.substr(end + 4);
  // The status line starts with "HTTP/1.1 ", nine characters, so the three digits of the code are
  // at offset 9.
  answer.status = std::stoi(all.substr(9, 3));
  return answer;
}

std::string Get(const std::string& method, const std::string& target, const std::string& host,
                const std::string& extra = "") {
  // Each header line in `extra` must bring its own "\r\n"; the final one added here is the blank
  // line that ends the request.
  return method + " " + target + " HTTP/1.1\r\nHost: " + host + "\r\n" + extra + "\r\n";
}

// Waits until the file exists and holds a line: the browser script has been started.
std::string AwaitLine(const fs::path& file, std::chrono::seconds limit) {
  std::string text;
  const auto line = [&] {
    text = fs::exists(file) ? ReadFile(file) : std::string();
    // The shell creates the file before echo writes into it, so existence alone is too early. The
    // closing newline shows that the address is complete.
    return !text.empty() && text.back() == '\n';
  };
  if (!WaitFor(line, static_cast<int>(std::chrono::milliseconds(limit).count()))) return "";
  return text.substr(0, text.size() - 1);
}

// Start() publishes a magazine and runs it on a background thread, because the run lasts as long
// as the player does while the test talks to it. The thread writes m_run, so a test may read it
// after Finish() has joined, not before. Start() may be called again once Finish() has returned.
class BrowserFallbackTest : public ::testing::Test {
 protected:
  // The fallback is the launcher's, which the window-less build does not have.
  void SetUp() override { KOVI_REQUIRE_PLAYER_WINDOW(); }
  // The magazine run as on a machine whose WebKitGTK cannot be loaded (a broken copy first on
  // the library path), with BROWSER set to `browser`, in the background.
  void Start(const std::string& browser) {
    m_magazine = Magazine(m_temp.path());
    WriteFile(m_temp.path() / "lib" / kWebEngineLibrary, "");
    // env changes the variables for the player alone and leaves the test's own environment as it
    // was. LANGUAGE is fixed because the tests compare the player's messages word for word.
    const std::vector<std::string> argv{"env",
                                        "-u",
                                        "WAYLAND_DISPLAY",
                                        "DISPLAY=:99",
                                        "LANGUAGE=en",
                                        "KOVIRUN_PAGE_GONE_MS=1500",
                                        "LD_LIBRARY_PATH=" + (m_temp.path() / "lib").string(),
                                        "BROWSER=" + browser,
                                        m_magazine.string()};
    // argv is captured by value since it is local to Start(), which returns while the thread still
    // runs.
    m_player = std::thread([this, argv] {
      m_run = platform::RunProgram(argv, {.timeLimit = std::chrono::seconds(60)});
    });
  }
  void Finish() {
    // After a join the thread is no longer joinable, so TearDown() can call this again after a
    // test has done so.
    if (m_player.joinable()) m_player.join();
  }
  // Runs after a failed ASSERT too. Destroying a thread that is still joinable would terminate the
  // test program.
  void TearDown() override { Finish(); }

  test::TempFolder m_temp;
  fs::path m_magazine;
  std::thread m_player;
  platform::ProgramRun m_run;
};

TEST_F(BrowserFallbackTest, ServesTheMagazineToTheBrowserSafelyAndEndsWhenThePageFallsSilent) {
  const fs::path recorded = m_temp.path() / "address";
  // The script records its first argument and exits without loading anything, so the requests
  // below come from the test itself.
  WriteFile(m_temp.path() / "browser.sh", "#!/bin/sh\necho \"$1\" > '" + recorded.string() + "'\n");
  fs::permissions(m_temp.path() / "browser.sh", fs::perms::owner_all);
  Start((m_temp.path() / "browser.sh").string());
  const std::string address = AwaitLine(recorded, std::chrono::seconds(30));
  // rfind with position 0 tests for a prefix. A timeout in AwaitLine gives an empty address, which
  // fails here before the parsing below.
  ASSERT_EQ(address.rfind("http://127.0.0.1:", 0), 0u) << address;
  const std::string host = address.substr(7, address.find('/', 7) - 7);
  const uint16_t port = static_cast<uint16_t>(std::stoi(host.substr(host.find(':') + 1)));
  const std::string root = address.substr(address.find('/', 7));  // "/TOKEN/"
  // Two slashes and at least 64 characters of token.
  ASSERT_GE(root.size(), 2u + 64u) << "the address carries a long token";

  const std::string video = VideoBytes();
  // Range ends are inclusive, so 1000-1099 is 100 bytes; "-3" asks for the last three, and 900000
  // lies beyond the 200000 bytes there are. "%3A" is an encoded colon. Refusals are expected to
  // have an empty body.
  struct Case {
    const char* what;
    std::string request;
    int status;
    std::string body;  // checked when not "*"
  } cases[] = {
      {"the cover picture", Get("GET", root + "pictureLib/cover.jpg", host), 200, "cover picture"},
      {"a range of the video",
       Get("GET", root + "videos/clip.flv", host, "Range: bytes=1000-1099\r\n"), 206,
       video.substr(1000, 100)},
      {"the last bytes of the video",
       Get("GET", root + "videos/clip.flv", host, "Range: bytes=-3\r\n"), 206,
       video.substr(video.size() - 3)},
      {"a range past the end",
       Get("GET", root + "videos/clip.flv", host, "Range: bytes=900000-\r\n"), 416, ""},
      {"the head of the page", Get("HEAD", root, host), 200, ""},
      {"the web player", Get("GET", root + "kovi/player.js", host), 200, "*"},
      {"the description", Get("GET", root + "koviInfo.xml", host), 200, kDescription},
      {"a wrong token", Get("GET", "/0123456789abcdef/pictureLib/cover.jpg", host), 404, ""},
      {"no token", Get("GET", "/pictureLib/cover.jpg", host), 404, ""},
      {"a foreign Host",
       Get("GET", root + "pictureLib/cover.jpg", "attacker.example:" + std::to_string(port)), 421,
       ""},
      {"localhost by name",
       Get("GET", root + "pictureLib/cover.jpg", "localhost:" + std::to_string(port)), 421, ""},
      {"a POST", Get("POST", root + "pictureLib/cover.jpg", host, "Content-Length: 0\r\n"), 405,
       ""},
      {"the digest table", Get("GET", root + "%3Akovi/digests.sha256", host), 404, ""},
      {"a path out of the site", Get("GET", root + "../../etc/passwd", host), 404, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Answer answer = Fetch(port, c.request);
    EXPECT_EQ(answer.status, c.status);
    if (std::string(c.body) != "*") EXPECT_EQ(answer.body, c.body);
    // Checked for refusals as well as for served files.
    EXPECT_EQ(answer.Header("Content-Security-Policy"), WebPlayerContentSecurityPolicy(false));
  }
  const Answer page = Fetch(port, Get("GET", root, host));
  EXPECT_EQ(page.status, 200);
  EXPECT_EQ(page.Header("Content-Type"), "text/html; charset=utf-8");
  EXPECT_NE(page.body.find("<title>Spring</title>"), std::string::npos) << page.body;
  EXPECT_NE(page.body.find("kovi/player.js"), std::string::npos);
  // The export's cover script and its cover's pictures are no part of this page.
  EXPECT_EQ(page.body.find("kovi/cover.js"), std::string::npos) << page.body;
  EXPECT_EQ(page.body.find("{{"), std::string::npos) << page.body;
  // HEAD must announce the length that GET delivers, although it sends no body itself.
  EXPECT_EQ(Fetch(port, Get("HEAD", root, host)).Header("Content-Length"),
            std::to_string(page.body.size()));
  EXPECT_EQ(Fetch(port, Get("GET", root + "videos/clip.flv", host, "Range: bytes=1000-1099\r\n"))
                .Header("Content-Range"),
            "bytes 1000-1099/" + std::to_string(video.size()));

  // The page says it is open, then is closed: the player ends by itself.
  EXPECT_EQ(Fetch(port, Get("GET", root + "kovi-alive", host)).status, 204);
  // Nothing more is requested, so the page counts as silent; this blocks until the player has
  // ended and m_run is filled.
  Finish();
  EXPECT_EQ(m_run.outcome, platform::ProgramRun::Outcome::Exited);
  EXPECT_EQ(m_run.exitCode, 0);
  EXPECT_EQ(m_run.output,
            "this magazine opens in your web browser: " + address + " (Ctrl+C ends it)\n");
  EXPECT_EQ(Fetch(port, Get("GET", root, host)).status, 0) << "nothing answers after the end";
}

// The two values fail differently: "false" starts and exits with an error, while the other path
// cannot be started at all.
TEST_F(BrowserFallbackTest, WithoutABrowserEitherSaysSoInOneLine) {
  for (const std::string browser : {"false", "/nonexistent/browser"}) {
    SCOPED_TRACE(browser);
    Start(browser);
    Finish();
    EXPECT_EQ(m_run.outcome, platform::ProgramRun::Outcome::Exited);
    EXPECT_EQ(m_run.exitCode, 1);
    EXPECT_EQ(m_run.errors,
              "Kovirun: this magazine cannot be shown: the web engine WebKitGTK "
              "(libwebkit2gtk-4.0.so.37) is not installed or cannot be loaded.\n");
    EXPECT_EQ(m_run.output, "") << "no address is announced that no browser took";
    // The next round publishes to the same path, and the copy in Magazine() would throw if the
    // file were still there.
    fs::remove(m_magazine);
  }
}

// A damaged file is answered as missing; the others are served.
TEST(BrowserSiteTest, ServesNoDamagedFile) {
  test::TempFolder temp;
  const fs::path magazine = Magazine(temp.path());
  std::string bytes = ReadFile(magazine);
  test::FlipByteOf(bytes, "pictureLib/cover.jpg");
  WriteFile(magazine, bytes);
  CPayloadTable table;
  table.LoadPayloadTableFrom(magazine.string());
  const std::string page = "<html><head></head></html>";
  CBrowserSite site(table, {page, {}, {}}, "token", "Spring");
  // The port is part of the Host that the requests below give, so both must say 8080. The test
  // opens no connection; it calls Answer directly.
  site.SetPort(8080);
  auto status = [&](const std::string& path) {
    return site.Answer({"GET", "/token/" + path, "127.0.0.1:8080", ""}).status;
  };
  EXPECT_EQ(status("pictureLib/cover.jpg"), 404);
  EXPECT_EQ(status("videos/clip.flv"), 200);
  EXPECT_EQ(status("VIDEOS/Clip.FLV"), 200)
      << "names as the player's movie finds them, without regard to case";
}

// BROWSER is read as a list separated by colons, of which the first entry is expected here. Spaces
// split that entry into arguments, and the address replaces "%s" or, without one, goes at the end.
// Unset and empty both lead to xdg-open.
TEST(BrowserFallbackCommandTest, TakesTheReadersBrowserElseTheDesktops) {
  struct Case {
    const char* browser;  // nullptr: unset
    std::vector<std::string> command;
  } cases[] = {
      {nullptr, {"xdg-open", "http://a/"}},
      {"", {"xdg-open", "http://a/"}},
      {"firefox", {"firefox", "http://a/"}},
      {"chromium --new-window:firefox", {"chromium", "--new-window", "http://a/"}},
      {"open-it %s --now", {"open-it", "http://a/", "--now"}},
  };
  const char* saved = std::getenv("BROWSER");
  // The text is copied because setenv and unsetenv may invalidate the pointer from getenv.
  // Afterwards `saved` serves just to tell a variable that was unset from one that was empty.
  const std::string kept = saved ? saved : "";
  for (const Case& c : cases) {
    if (c.browser)
      setenv("BROWSER", c.browser, 1);
    else
      unsetenv("BROWSER");
    EXPECT_EQ(BrowserCommand("http://a/"), c.command) << (c.browser ? c.browser : "(unset)");
  }
  if (saved)
    setenv("BROWSER", kept.c_str(), 1);
  else
    unsetenv("BROWSER");
}

}  // namespace
}  // namespace kovi
