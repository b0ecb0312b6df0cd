// The keyboard under a real window manager, on a display of the test's own: the movie of the
// player, the reader and the preview reads the keys as soon as its window is active, without a
// click, and again after another window has had the keyboard.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/frame.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>

#include "GuiSession.h"
#include "KoviPriview/PreviewFrame.h"
#include "Kovileaf/ReaderFrame.h"
#include "Kovirun/PlayerFrame.h"
#include "PlayerMovie.h"
#include "TempFolder.h"
#include "VirtualDesktop.h"
#include "platform/ChildProcess.h"
// Last: the X headers define names (None, Bool) that other headers use.
#include <gdk/gdkx.h>

namespace kovi {
namespace {

using test::GuiSession;
using test::Holds;
using test::kReaderState;

// A cover, one spread and a back cover, words only.
constexpr const char* kMagazine =
    R"(<kovi title="Spring"><coverPage letfBg="" rightBg="" musicBg="">)"
    R"(<element elementType="text"><commonAttribute id="t1" name="" x="20" y="20" width="360" height="60"/><content>Harbour days</content></element>)"
    R"(</coverPage><pages><page letfBg="" rightBg="" musicBg="" title="Boats">)"
    R"(<element elementType="text"><commonAttribute id="t2" name="" x="20" y="20" width="360" height="60"/><content>Boats</content></element>)"
    R"(</page><page letfBg="" rightBg="" musicBg="" title="Horns">)"
    R"(<element elementType="text"><commonAttribute id="t3" name="" x="20" y="20" width="360" height="60"/><content>Horns</content></element>)"
    R"(</page></pages><backCover letfBg="" rightBg="" musicBg="">)"
    R"(<element elementType="text"><commonAttribute id="t4" name="" x="20" y="20" width="360" height="60"/><content>The end</content></element>)"
    R"(</backCover></kovi>)";

// Runs a program (xdotool) while the event loop goes on: activating a window involves the
// window's own answer to the window manager.
bool RunWhileLooping(std::vector<std::string> argv) {
  auto run = std::async(std::launch::async, [argv] {
    return platform::RunProgram(argv, {.timeLimit = std::chrono::seconds(20)}).Succeeded();
  });
  GuiSession::WaitUntil(
      [&] { return run.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 25000);
  return run.get();
}

std::string WindowId(wxWindow* window) {
  GdkWindow* native = gtk_widget_get_window(static_cast<GtkWidget*>(window->GetHandle()));
  return native ? std::to_string(gdk_x11_window_get_xid(native)) : "";
}

class KeyboardFocusTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!test::VirtualDesktop::WindowManagerInstalled()) return;
    s_desktop = new test::VirtualDesktop;
    if (s_desktop->Start()) setenv("DISPLAY", s_desktop->Display().c_str(), 1);
  }
  static void TearDownTestSuite() {
    delete s_desktop;
    s_desktop = nullptr;
  }
  void SetUp() override {
    if (!s_desktop)
      GTEST_SKIP() << "openbox (or Xvfb) is not installed: no window manager to test under";
    ASSERT_TRUE(s_desktop->Problem().empty()) << s_desktop->Problem();
    ASSERT_TRUE(GuiSession::Start()) << "no toolkit on " << s_desktop->Display();
  }
  void TearDown() override {
    for (wxWindow* window : wxTopLevelWindows) window->Destroy();
    GuiSession::WaitUntil([] { return wxTopLevelWindows.IsEmpty(); }, 2000);
  }

  // Another window takes the keyboard, then `window` is activated again.
  static void ActivateAnotherWindowAndBack(wxTopLevelWindow* window) {
    auto* other =
        new wxFrame(nullptr, wxID_ANY, "Another window", wxPoint(40, 40), wxSize(300, 200));
    other->Show();
    ASSERT_TRUE(GuiSession::WaitUntil([&] { return other->IsActive() && !window->IsActive(); }));
    ASSERT_TRUE(RunWhileLooping({"xdotool", "windowactivate", "--sync", WindowId(window)}));
    ASSERT_TRUE(GuiSession::WaitUntil([&] { return window->IsActive(); }));
  }

  static test::VirtualDesktop* s_desktop;
  test::TempFolder m_temp;
};

test::VirtualDesktop* KeyboardFocusTest::s_desktop = nullptr;

TEST_F(KeyboardFocusTest, TheMovieHasTheKeyboardWheneverTheWindowIsActivated) {
  auto noMedia = [](const std::filesystem::path&) { return true; };
  auto* player =
      new CPlayerFrame(test::PublishMagazine(m_temp.path(), kMagazine, noMedia).string());
  player->Show();
  test::MovieProbe movie(player->Flash()->WebView());
  ASSERT_TRUE(GuiSession::WaitUntil([&] { return player->IsActive(); }))
      << "the window manager did not activate the new window";
  ASSERT_TRUE(movie.Await(kReaderState, Holds("drawn=yes"))) << movie.State();
  ASSERT_NE(movie.State().find("spread=0/3"), std::string::npos) << movie.State();

  // No click anywhere: the key goes to the active window, and its movie turns.
  ASSERT_TRUE(RunWhileLooping({"xdotool", "key", "Right"}));
  EXPECT_TRUE(movie.Await(kReaderState, Holds("spread=1/3"), 10000))
      << "the movie did not have the keyboard: " << movie.State();

  // Another window takes the keyboard, then the player is activated again.
  ActivateAnotherWindowAndBack(player);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(RunWhileLooping({"xdotool", "key", "End"}));
  EXPECT_TRUE(movie.Await(kReaderState, Holds("spread=2/3"), 10000))
      << "the movie did not have the keyboard again: " << movie.State();
}

// A movie that reports every key it reads.
constexpr const char* kKeyProbe = R"(<!DOCTYPE html><html><body><script>
addEventListener("keydown", (e) => window.kovi.fscommand("key", e.key));
window.kovi.fscommand("ready", "");
</script></body></html>)";

TEST_F(KeyboardFocusTest, TheReaderAndThePreviewReadKeysWithoutAClick) {
  const auto movie = m_temp.path() / "keys.html";
  test::WriteFile(movie, kKeyProbe);
  struct Case {
    const char* program;
    std::function<std::pair<ZOdivoZirov*, CShockwaveFlash*>()> open;
  } cases[] = {
      {"reader",
       [] {
         auto* frame = new CKovileafFrame;
         return std::pair<ZOdivoZirov*, CShockwaveFlash*>(frame, frame->Flash());
       }},
      {"preview",
       [] {
         auto* frame = new CPreviewFrame;
         return std::pair<ZOdivoZirov*, CShockwaveFlash*>(frame, frame->Flash());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    auto [frame, flash] = c.open();
    std::vector<std::string> heard;
    frame->Bind(EVT_KOVI_FSCOMMAND, [&](CFSCommandEvent& event) {
      heard.push_back(event.Command() + ":" + event.Argument());
    });
    frame->Show();
    flash->Movie(movie.string());
    auto heardOf = [&](const std::string& what) {
      return GuiSession::WaitUntil(
          [&] { return std::find(heard.begin(), heard.end(), what) != heard.end(); }, 10000);
    };
    ASSERT_TRUE(GuiSession::WaitUntil([&] { return frame->IsActive(); }));
    ASSERT_TRUE(heardOf("ready:"));
    ASSERT_TRUE(RunWhileLooping({"xdotool", "key", "Right"}));
    EXPECT_TRUE(heardOf("key:ArrowRight")) << "the movie did not have the keyboard";
    ActivateAnotherWindowAndBack(frame);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(RunWhileLooping({"xdotool", "key", "End"}));
    EXPECT_TRUE(heardOf("key:End")) << "the movie did not have the keyboard again";
    TearDown();
  }
}

}  // namespace
}  // namespace kovi
