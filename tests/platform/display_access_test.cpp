// The line every windowed program prints instead of starting its toolkit without a display.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/DisplayAccess.h"

namespace kovi::platform {
namespace {

// The program name, a colon and the message come first, with {problem} replaced by the reason and
// a newline added. An empty DISPLAY gives the same answer as an unset one, and an empty result
// means there is nothing to report.
TEST(DisplayAccessTest, NoDisplayLineSaysWhyInOneLine) {
  struct Case {
    const char* display;  // null: unset
    const char* wayland;
    const char* message;
    const char* line;
  } cases[] = {
      {nullptr, nullptr, "no display to open it on ({problem}).",
       "P: no display to open it on (DISPLAY is not set).\n"},
      {"", "", "no display to open it on ({problem}).",
       "P: no display to open it on (DISPLAY is not set).\n"},
      {nullptr, nullptr, "没有显示（{problem}）；试试 --help。",
       "P: 没有显示（DISPLAY is not set）；试试 --help。\n"},
      {":1999", nullptr, "no display ({problem}).",
       "P: no display (the display :1999 cannot be opened).\n"},
      {nullptr, "wayland-9", "no display ({problem}).", ""},  // a named Wayland display is trusted
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.display ? c.display : "(unset)") + " " +
                 (c.wayland ? c.wayland : ""));
    // Both variables are set or cleared on every round, so neither the session's own display nor
    // the previous case's values can decide the result.
    if (c.display)
      setenv("DISPLAY", c.display, 1);
    else
      unsetenv("DISPLAY");
    if (c.wayland)
      setenv("WAYLAND_DISPLAY", c.wayland, 1);
    else
      unsetenv("WAYLAND_DISPLAY");
    EXPECT_EQ(NoDisplayLine("P", c.message), c.line);
  }
}

}  // namespace
}  // namespace kovi::platform
