// Whether a window can open here. The toolkit ends the process with a trap when it finds no
// display, so every program with a window asks first and says why in one line.
#pragma once

#include <string>

namespace kovi::platform {

// Whether the environment names a display at all (DISPLAY or WAYLAND_DISPLAY).
bool DisplayIsNamed();
// Empty when a window can open; otherwise why not ("DISPLAY is not set", "the display :9 cannot
// be opened"). A named Wayland display is trusted; an X display is connected to and let go.
std::string DisplayProblem();

}  // namespace kovi::platform
