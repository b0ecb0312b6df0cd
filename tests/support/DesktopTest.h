// Tests under a window manager: each suite starts a virtual desktop of its own (see
// VirtualDesktop.h) before the toolkit opens its windows there; a machine without openbox skips.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

#include "support/GuiSession.h"
#include "support/VirtualDesktop.h"

namespace kovi::test {

class DesktopTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!VirtualDesktop::WindowManagerInstalled()) return;
    s_desktop = new VirtualDesktop;
    if (s_desktop->Start()) setenv("DISPLAY", s_desktop->Display().c_str(), 1);
  }
  static void TearDownTestSuite() {
    delete s_desktop;
    s_desktop = nullptr;
  }
  // A fixture's own SetUp calls this first and returns when it skipped or failed.
  void SetUp() override {
    if (!s_desktop)
      GTEST_SKIP() << "openbox (or Xvfb) is not installed: no window manager to test under";
    ASSERT_TRUE(s_desktop->Problem().empty()) << s_desktop->Problem();
    ASSERT_TRUE(GuiSession::Start()) << "no toolkit on " << s_desktop->Display();
  }
  bool Ready() const { return !IsSkipped() && !HasFailure(); }

  static inline VirtualDesktop* s_desktop = nullptr;
};

}  // namespace kovi::test
