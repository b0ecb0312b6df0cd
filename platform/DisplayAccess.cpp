#include "platform/DisplayAccess.h"

#include <dlfcn.h>

#include <cstdlib>

namespace kovi::platform {
namespace {

bool IsSet(const char* variable) {
  const char* value = std::getenv(variable);
  return value && *value;
}

}  // namespace

bool DisplayIsNamed() { return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY"); }

std::string DisplayProblem() {
  if (!DisplayIsNamed()) return "DISPLAY is not set";
  if (IsSet("WAYLAND_DISPLAY")) return {};
  // The X library is loaded, not linked: the player's launcher links the C and C++ libraries
  // alone. Without it no window opens either, and the caller's own check of the toolkit says so.
  void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  if (!x11) return {};
  using Open = void* (*)(const char*);
  using Close = int (*)(void*);
  auto open = reinterpret_cast<Open>(dlsym(x11, "XOpenDisplay"));
  auto close = reinterpret_cast<Close>(dlsym(x11, "XCloseDisplay"));
  if (!open || !close) return {};
  void* display = open(nullptr);
  if (!display) return std::string("the display ") + std::getenv("DISPLAY") + " cannot be opened";
  close(display);
  return {};
}

std::string NoDisplayLine(std::string_view program, std::string_view message) {
  const std::string problem = DisplayProblem();
  if (problem.empty()) return {};
  std::string line(message);
  constexpr std::string_view kPlace = "{problem}";
  if (size_t at = line.find(kPlace); at != std::string::npos)
    line.replace(at, kPlace.size(), problem);
  return std::string(program) + ": " + line + "\n";
}

}  // namespace kovi::platform
