// Window tests: the toolkit started once per test program, and a wait that runs the event loop
// until a condition holds (it blocks on events, never on a fixed sleep). Tests skip themselves
// when there is no display.
#pragma once

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/log.h>

#include <chrono>
#include <cstdlib>
#include <memory>

namespace kovi::test {

class GuiSession {
 public:
  // True when the toolkit runs (a display is there); the first call starts it.
  static bool Start() {
    static bool started = [] {
      const char* display = std::getenv("DISPLAY");
      if (!display || !*display) return false;
      static int argc = 1;
      static char name[] = "kovi-gui-test";
      static char* argv[] = {name, nullptr};
      wxApp::SetInstance(new wxApp);
      if (!wxEntryStart(argc, argv)) return false;
      if (!wxTheApp->CallOnInit()) return false;
      wxTheApp->SetExitOnFrameDelete(false);
      // Toolkit messages go to the test's output, never into a dialog that would wait for a click.
      delete wxLog::SetActiveTarget(new wxLogStderr);
      // A failed toolkit check fails the test instead of opening a dialog nobody answers.
      wxSetAssertHandler([](const wxString& file, int line, const wxString&, const wxString& cond,
                            const wxString& message) {
        ADD_FAILURE_AT(file.utf8_str(), line)
            << cond.utf8_string() << ": " << message.utf8_string();
      });
      Loop() = std::make_unique<wxGUIEventLoop>();
      wxEventLoopBase::SetActive(Loop().get());
      return true;
    }();
    return started;
  }

  // Runs the event loop until condition() holds or the time is up; the last answer counts.
  template <class Condition>
  static bool WaitUntil(Condition condition, int milliseconds = 15000) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!condition()) {
      if (std::chrono::steady_clock::now() > deadline) return condition();
      Loop()->DispatchTimeout(20);
      wxTheApp->ProcessPendingEvents();
      Loop()->ProcessIdle();
    }
    return true;
  }

  // Runs the event loop until what was queued before the call has been handled and an idle pass,
  // where the toolkit deletes the windows told to go, has run after it: had an event just handled
  // destroyed a window or queued more work, that has happened when this returns.
  static bool Settle() {
    auto reached = std::make_shared<bool>(false);
    wxTheApp->CallAfter([reached] { *reached = true; });
    return WaitUntil([reached] { return *reached; });
  }

 private:
  static std::unique_ptr<wxGUIEventLoop>& Loop() {
    static std::unique_ptr<wxGUIEventLoop> loop;
    return loop;
  }
};

}  // namespace kovi::test

#define KOVI_REQUIRE_DISPLAY()                                            \
  do {                                                                    \
    if (!::kovi::test::GuiSession::Start()) GTEST_SKIP() << "no display"; \
  } while (0)
