// Whether a window can open here. The toolkit ends the process with a trap when it finds no
// display, so every program with a window asks first (NoDisplayLine) and says why in one line.
// The picture helper starts GTK alone, whose own check fails without a trap, and needs none.
#pragma once

#include <string>
#include <string_view>

namespace kovi::platform {

// Whether the environment names a display at all (DISPLAY or WAYLAND_DISPLAY).
bool DisplayIsNamed();
// Empty when a window can open; otherwise why not ("DISPLAY is not set", "the display :9 cannot
// be opened"). A named Wayland display is trusted; an X display is connected to and let go.
std::string DisplayProblem();
// The check before a program's toolkit starts: empty when a window can open; otherwise the line
// to print, "PROGRAM: MESSAGE\n", where the message (in the program's language) has "{problem}"
// where the reason goes.
std::string NoDisplayLine(std::string_view program, std::string_view message);

}  // namespace kovi::platform
