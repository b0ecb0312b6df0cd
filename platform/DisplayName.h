// Whether the environment names a display for a window (X11's DISPLAY or Wayland's
// WAYLAND_DISPLAY). The toolkit ends the process with a trap when it has none, so every program
// with a window asks first and says so in one line.
#pragma once

namespace kovi::platform {

bool HasDisplayName();

}  // namespace kovi::platform
