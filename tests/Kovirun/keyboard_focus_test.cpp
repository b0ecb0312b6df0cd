// The keyboard under a real window manager, on a display of the test's own: the movie of the
// player, the reader and the preview reads the keys as soon as its window is active, without a
// click, and again after another window has had the keyboard.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/display.h>
#include <wx/frame.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>

#include "KoviPriview/PreviewFrame.h"
#include "Kovileaf/ReaderFrame.h"
#include "Kovirun/PlayerFrame.h"
#include "PlayerMovie.h"
#include "TempFolder.h"
#include "platform/ChildProcess.h"
#include "support/DesktopTest.h"
#include "support/GuiSession.h"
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

class KeyboardFocusTest : public test::DesktopTest {
 protected:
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

  test::TempFolder m_temp;
};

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

// A movie with a full-screen control, as the player's bar has.
constexpr const char* kFullScreenProbe = R"html(<!DOCTYPE html><html><body>
<button aria-label="全屏" style="position:fixed;left:20px;top:20px;width:120px;height:48px"
  onclick="document.documentElement.requestFullscreen()">全屏</button>
</body></html>)html";

// The full-screen control, pressed with the pointer, fills the screen with the movie, and
// Escape brings the window back to its size. One window per test, as each program has one.
void FullScreenAndBack(ZOdivoZirov* frame, CShockwaveFlash* flash) {
  frame->Show();
  ASSERT_TRUE(GuiSession::WaitUntil([&] { return frame->IsActive(); }));
  test::MovieProbe movie(flash->WebView());
  // Loaded (the player's movie: drawn) and holding the keyboard.
  ASSERT_TRUE(
      movie.Await("String(document.readyState==='complete'&&document.hasFocus()&&"
                  "(!window.koviReader||!!document.documentElement.dataset.drawn))",
                  Holds("true")))
      << movie.State();
  const wxRect before = frame->GetScreenRect();
  const wxRect screen = wxDisplay(0u).GetGeometry();

  // The control, once the movie has seen the pointer over it. (Its label "全屏" is written
  // with escapes: scripts travel as plain ASCII.)
  const std::string control = "document.querySelector('button[aria-label=\"\\u5168\\u5c4f\"]')";
  ASSERT_TRUE(movie.Await(
      "(function(){var r=" + control +
          ".getBoundingClientRect();"
          "return r.width>0?Math.round(r.left+r.width/2)+','+Math.round(r.top+r.height/2):'';})()",
      [](const std::string& v) { return v.find(',') != std::string::npos; }));
  const std::string place = movie.State();
  const wxPoint at = flash->WebView()->ClientToScreen(
      wxPoint(std::stoi(place), std::stoi(place.substr(place.find(',') + 1))));
  ASSERT_TRUE(
      RunWhileLooping({"xdotool", "mousemove", std::to_string(at.x), std::to_string(at.y)}));
  ASSERT_TRUE(movie.Await("String(" + control + ".matches(':hover'))", Holds("true"), 10000));
  ASSERT_TRUE(RunWhileLooping({"xdotool", "click", "1"}));
  EXPECT_TRUE(movie.Await("String(!!document.fullscreenElement)", Holds("true"), 10000));
  EXPECT_TRUE(GuiSession::WaitUntil(
      [&] { return frame->GetScreenRect() == screen && flash->GetScreenRect() == screen; }, 10000))
      << "the window stayed at " << frame->GetSize().x << " x " << frame->GetSize().y
      << ", the movie at " << flash->GetSize().x << " x " << flash->GetSize().y;

  ASSERT_TRUE(RunWhileLooping({"xdotool", "key", "Escape"}));
  EXPECT_TRUE(movie.Await("String(!!document.fullscreenElement)", Holds("false"), 10000));
  // (The size: the toolkit may learn the window's first place from the window manager only later.)
  EXPECT_TRUE(GuiSession::WaitUntil([&] { return frame->GetSize() == before.GetSize(); }, 10000))
      << "the window did not come back: " << frame->GetPosition().x << ", "
      << frame->GetPosition().y << ", " << frame->GetSize().x << " x " << frame->GetSize().y
      << " (before: " << before.x << ", " << before.y << ", " << before.width << " x "
      << before.height << ")";
}

TEST_F(KeyboardFocusTest, FullScreenFillsTheScreenInThePublishedMagazine) {
  auto noMedia = [](const std::filesystem::path&) { return true; };
  auto* frame = new CPlayerFrame(test::PublishMagazine(m_temp.path(), kMagazine, noMedia).string());
  FullScreenAndBack(frame, frame->Flash());
}

TEST_F(KeyboardFocusTest, FullScreenFillsTheScreenInTheReader) {
  test::WriteFile(m_temp.path() / "full.html", kFullScreenProbe);
  auto* frame = new CKovileafFrame;
  frame->Flash()->Movie((m_temp.path() / "full.html").string());
  FullScreenAndBack(frame, frame->Flash());
}

TEST_F(KeyboardFocusTest, FullScreenFillsTheScreenInThePreview) {
  test::WriteFile(m_temp.path() / "full.html", kFullScreenProbe);
  auto* frame = new CPreviewFrame;
  frame->Flash()->Movie((m_temp.path() / "full.html").string());
  FullScreenAndBack(frame, frame->Flash());
}

}  // namespace
}  // namespace kovi
