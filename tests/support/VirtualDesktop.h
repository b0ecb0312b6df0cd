// A virtual display of the test's own with a real window manager (openbox) on it: there, windows
// are activated and given the keyboard as on a desktop, which a bare virtual display never does.
// Start it before the toolkit, which then opens its windows on it; it stops with the object.
#pragma once

#include <sys/types.h>

#include <string>

namespace kovi::test {

class VirtualDesktop {
 public:
  VirtualDesktop() = default;
  VirtualDesktop(const VirtualDesktop&) = delete;
  VirtualDesktop& operator=(const VirtualDesktop&) = delete;
  ~VirtualDesktop();

  // True when both run and the window manager manages the display; otherwise Problem() says why.
  bool Start();

  const std::string& Display() const { return m_display; }
  const std::string& Problem() const { return m_problem; }

  static bool WindowManagerInstalled();

 private:
  bool Fail(std::string problem);
  bool AwaitWindowManager();

  pid_t m_server = -1;
  pid_t m_windowManager = -1;
  std::string m_display;
  std::string m_problem;
};

}  // namespace kovi::test
