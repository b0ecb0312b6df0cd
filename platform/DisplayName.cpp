/*
 * Looks for a display name in the environment, treating a variable set to nothing as unset.
 */
#include "platform/DisplayName.h"

#include <cstdlib>
#include <initializer_list>

namespace kovi::platform {

bool HasDisplayName() {
  for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(variable);
    if (value && *value) return true;
  }
  return false;
}

}  // namespace kovi::platform
