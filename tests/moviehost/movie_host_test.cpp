// The movie host in the real web engine: a movie loaded from its folder, FSCommand and
// variables both ways in order, variables before the load dropped, the folder scheme with
// Range and 404, and no way out to the network, the file system or a new window.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <wx/frame.h>
#include <wx/sizer.h>

#include <atomic>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "TempFolder.h"
#include "moviehost/FlashPaneView.h"
#include "moviehost/MovieSchemes.h"
#include "moviehost/ShockwaveFlash.h"
#include "support/GuiSession.h"
#include "support/HostileMovie.h"

namespace kovi {
namespace {

using test::GuiSession;
using test::TempFolder;
using test::WriteFile;

struct Received {
  std::string command, argument;
};

// A frame with one movie host that records every FSCommand it gets.
class MovieHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KOVI_REQUIRE_DISPLAY();
    m_frame = new wxFrame(nullptr, wxID_ANY, "movie host test", wxPoint(0, 0), wxSize(640, 480));
    m_flash = new CShockwaveFlash(m_frame, 130);
    ASSERT_TRUE(m_flash->HasEngine());
    m_frame->Bind(EVT_KOVI_FSCOMMAND, [this](CFSCommandEvent& event) {
      m_received.push_back({event.Command(), event.Argument()});
    });
    m_frame->Show();
  }
  void TearDown() override {
    if (m_frame) m_frame->Destroy();
    GuiSession::WaitUntil([] { return wxTopLevelWindows.IsEmpty(); }, 2000);
  }
  // Waits for the next FSCommand named command; its argument.
  std::optional<std::string> Await(const std::string& command) {
    size_t from = m_seen;
    std::optional<std::string> found;
    GuiSession::WaitUntil([&] {
      for (size_t i = from; i < m_received.size(); ++i)
        if (m_received[i].command == command) {
          found = m_received[i].argument;
          m_seen = i + 1;
          return true;
        }
      return false;
    });
    return found;
  }

  TempFolder m_folder;
  wxFrame* m_frame = nullptr;
  CShockwaveFlash* m_flash = nullptr;
  std::vector<Received> m_received;
  size_t m_seen = 0;
};

constexpr const char* kEchoMovie = R"(<!DOCTYPE html><html><body><script>
window.kovi.setVariable = function (name, value) { window.kovi.fscommand("echo", JSON.stringify([name, value])); };
async function probe(path, range) {
  try {
    const r = await fetch(path, range ? { headers: { Range: range } } : {});
    const body = await r.text();
    return r.status + " " + (r.headers.get("Content-Type") || "") + " " + body;
  } catch (e) { return "error"; }
}
(async function () {
  const results = [await probe("pictureLib/a%20b.txt"), await probe("pictureLib/a%20b.txt", "bytes=2-4"),
                   await probe("missing.txt"), await probe("../outside.txt")];
  window.kovi.fscommand("fetched", results.join("|"));
  window.kovi.fscommand("ready", location.href);
})();
</script></body></html>)";

TEST_F(MovieHostTest, RoundTripOfCommandsAndVariables) {
  WriteFile(m_folder.path() / "res" / "koviFlashMake.swf", kEchoMovie);
  WriteFile(m_folder.path() / "res" / "pictureLib" / "a b.txt", "0123456789");
  WriteFile(m_folder.path() / "outside.txt", "outside");
  m_flash->Movie((m_folder.path() / "res" / "koviFlashMake.swf").string());
  m_flash->SetVariable("early", "dropped before the load");

  auto fetched = Await("fetched");
  ASSERT_TRUE(fetched) << "the movie never called fscommand";
  EXPECT_EQ(*fetched,
            "200 text/plain 0123456789|206 text/plain 234|404 text/plain |404 text/plain ");
  ASSERT_EQ(Await("ready"), "kovi://res/koviFlashMake.swf");
  ASSERT_TRUE(GuiSession::WaitUntil([&] { return m_flash->IsMovieLoaded(); }));

  const std::vector<std::pair<std::string, std::string>> variables = {
      {"clsCommunicateToVc.addFile", "<cmd name=\"x\">\"quoted\" </script> '); alert(1);//</cmd>"},
      {"clsCommunicateToVc.editType", "中文\nline\\back"},
      {"third", ""},
  };
  for (const auto& [name, value] : variables) m_flash->SetVariable(name, value);
  // JSON.stringify in the movie: quotes, backslashes and line feeds escaped, the rest as is.
  auto stringify = [](const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
      if (c == '"' || c == '\\')
        out += '\\', out += c;
      else if (c == '\n')
        out += "\\n";
      else
        out += c;
    }
    return out + "\"";
  };
  for (const auto& [name, value] : variables) {
    auto echo = Await("echo");
    ASSERT_TRUE(echo);
    EXPECT_EQ(*echo, "[" + stringify(name) + "," + stringify(value) + "]");
  }
  for (const auto& received : m_received)
    EXPECT_EQ(received.argument.find("early"), std::string::npos)
        << "a variable set before the load arrived";
}

TEST_F(MovieHostTest, AHostileMovieReachesNothingOutside) {
  test::KnockCounter server;
  std::string movie = test::HostileMovie(server.Port());
  WriteFile(m_folder.path() / "hostile.html", movie);
  m_flash->Movie((m_folder.path() / "hostile.html").string());

  auto tried = Await("tried");
  ASSERT_TRUE(tried);
  EXPECT_EQ(*tried, test::kHostileMovieBlocked);
  auto stayed = Await("stayed");
  ASSERT_TRUE(stayed);
  EXPECT_EQ(*stayed, "kovi://res/hostile.html");
  EXPECT_EQ(server.Knocks(), 0);
  EXPECT_EQ(wxTopLevelWindows.GetCount(), 1u);
}

// Names its spread, then blocks its page's main thread for good, as the engine's media pipeline
// has been seen to; opened again, it says where it was opened.
constexpr const char* kFreezingMovie = R"(<!DOCTYPE html><html><body><script>
if (location.hash) {
  window.kovi.fscommand("resumed", location.hash);
} else {
  window.kovi.fscommand("koviSpread", "3");
  window.kovi.fscommand("freezing", "");
  setTimeout(() => { for (;;) {} }, 100);
}
</script></body></html>)";

TEST_F(MovieHostTest, AMovieThatStopsAnsweringIsStartedAgainWhereTheReaderWas) {
  using namespace std::chrono_literals;
  const FrozenMovieTiming timing{.askEvery = 200ms, .patience = 2s};
  m_flash->RestartWhenFrozen(timing);
  WriteFile(m_folder.path() / "freezing.html", kFreezingMovie);
  m_flash->Movie((m_folder.path() / "freezing.html").string());
  ASSERT_TRUE(Await("freezing"));
  auto resumed = Await("resumed");
  ASSERT_TRUE(resumed) << "the frozen movie was never started again";
  EXPECT_EQ(*resumed, "#spread=3");
  // The new page answers: it is left alone. It answers the watch's questions for longer than the
  // patience, question after question, and is not loaded again meanwhile.
  const unsigned answered = m_flash->AnsweredQuestions();
  const unsigned throughPatience = static_cast<unsigned>(timing.patience / timing.askEvery) + 2;
  ASSERT_TRUE(GuiSession::WaitUntil(
      [&] { return m_flash->AnsweredQuestions() >= answered + throughPatience; }, 30000));
  EXPECT_EQ(m_received.size(), m_seen) << m_received.back().command;
}

TEST_F(MovieHostTest, PaneCreatedOnceAndForwardsItsMovieCommands) {
  m_flash->Destroy();
  auto* pane = new CFlashPaneView;  // constructed with the frame, created when the pane shows
  std::vector<Received> sunk;
  ASSERT_EQ(pane->CreateInFrame(m_frame), pane);
  CShockwaveFlash* flash = pane->Flash();
  EXPECT_EQ(pane->CreateInFrame(m_frame), pane);
  EXPECT_EQ(pane->Flash(), flash);  // never re-created
  pane->SetFSCommandSink([&](const std::string& c, const std::string& a) {
    sunk.push_back({c, a});
  });
  m_frame->SetSizer(new wxBoxSizer(wxVERTICAL));
  m_frame->GetSizer()->Add(pane, 1, wxEXPAND);
  pane->Show();
  m_frame->Layout();

  WriteFile(m_folder.path() / "m.html",
            "<script>window.kovi.fscommand('message', '<cmd/>');</script>");
  flash->Movie((m_folder.path() / "m.html").string());
  ASSERT_TRUE(GuiSession::WaitUntil([&] { return !sunk.empty(); }));
  EXPECT_EQ(sunk[0].command, "message");
  EXPECT_EQ(sunk[0].argument, "<cmd/>");
  EXPECT_TRUE(m_received.empty()) << "the pane handles its movie's commands itself";
  EXPECT_EQ(flash->GetSize(), pane->GetClientSize());
  m_frame->SetSize(800, 600);
  m_frame->Layout();
  EXPECT_EQ(flash->GetSize(), pane->GetClientSize());
  EXPECT_GT(flash->GetSize().GetWidth(), 640);
}

// The language the movies are handed: the desktop's locale variables in gettext's order, as a
// tag; the source language, Chinese, when none names one.
TEST(MovieLanguageTest, FollowsTheDesktopsLocaleVariables) {
  const char* names[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
  std::optional<std::string> kept[4];
  for (int i = 0; i < 4; ++i)
    if (const char* value = std::getenv(names[i])) kept[i] = value;
  struct Case {
    const char* language;
    const char* all;
    const char* messages;
    const char* lang;
    const char* expected;
  };
  const Case cases[] = {
      {nullptr, nullptr, nullptr, "en_US.UTF-8", "en-US"},
      {nullptr, nullptr, nullptr, nullptr, "zh-CN"},
      {nullptr, nullptr, nullptr, "C.UTF-8", "zh-CN"},
      {nullptr, "POSIX", nullptr, "en_GB.UTF-8", "zh-CN"},
      {nullptr, nullptr, "zh_CN.UTF-8", "en_US.UTF-8", "zh-CN"},
      {"en_GB:zh_CN", nullptr, nullptr, "zh_CN.UTF-8", "en-GB"},
      {nullptr, "de_DE.UTF-8@euro", nullptr, "en_US.UTF-8", "de-DE"},
  };
  for (const Case& c : cases) {
    const char* values[] = {c.language, c.all, c.messages, c.lang};
    for (int i = 0; i < 4; ++i) {
      if (values[i])
        setenv(names[i], values[i], 1);
      else
        unsetenv(names[i]);
    }
    EXPECT_EQ(MovieSchemes::DesktopLanguage(), c.expected)
        << (c.language ? c.language : "-") << " " << (c.all ? c.all : "-") << " "
        << (c.messages ? c.messages : "-") << " " << (c.lang ? c.lang : "-");
  }
  for (int i = 0; i < 4; ++i) {
    if (kept[i])
      setenv(names[i], kept[i]->c_str(), 1);
    else
      unsetenv(names[i]);
  }
}

}  // namespace
}  // namespace kovi
