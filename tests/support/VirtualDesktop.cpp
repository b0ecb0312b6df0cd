/*
 * Runs an X server and a window manager as child processes for as long as the object lives. Start
 * goes in a fixed order: it spawns Xvfb, reads the display number from a pipe, spawns openbox with
 * DISPLAY set to it, and waits until the root window names a manager. A failing step leaves its
 * reason in m_problem; children already running keep their pids in the members, so the destructor
 * still ends them. The calling process's own DISPLAY stays as it was.
 */
#include "support/VirtualDesktop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <vector>

extern char** environ;

namespace kovi::test {
namespace {

pid_t Spawn(std::vector<std::string> args, char* const* environment,
            const posix_spawn_file_actions_t* actions) {
  std::vector<char*> argv;
  // posix_spawnp wants writable strings, so args is taken by value and must outlive the call.
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], actions, nullptr, argv.data(), environment) != 0) return -1;
  return pid;
}

void Stop(pid_t pid) {
  // The members hold -1 until a spawn succeeds, and kill(-1) would signal every process the user
  // may signal.
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}

std::string ReadLine(int fd, int milliseconds) {
  std::string text;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (text.find('\n') == std::string::npos) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd wait{fd, POLLIN, 0};
    // The deadline covers the whole line, so each round waits only for what is left. Testing left
    // first matters: a negative timeout would make poll wait forever.
    if (left.count() <= 0 || poll(&wait, 1, static_cast<int>(left.count())) <= 0) return "";
    char buffer[64];
    ssize_t got = read(fd, buffer, sizeof buffer);
    // Zero means that no writer is left, so a server that died is noticed at once and not after
    // the full wait.
    if (got <= 0) return "";
    text.append(buffer, static_cast<size_t>(got));
  }
  return text.substr(0, text.find('\n'));
}

}  // namespace

VirtualDesktop::~VirtualDesktop() {
  // The window manager first: it lets go of the display before the display goes.
  Stop(m_windowManager);
  Stop(m_server);
}

bool VirtualDesktop::WindowManagerInstalled() {
  return std::system("command -v openbox >/dev/null 2>&1 && command -v Xvfb >/dev/null 2>&1") == 0;
}

bool VirtualDesktop::Fail(std::string problem) {
  m_problem = std::move(problem);
  return false;
}

bool VirtualDesktop::Start() {
  int fds[2];
  // Close-on-exec keeps both pipe ends out of the children; the copy that dup2 puts on descriptor
  // 3 does not carry the flag.
  if (pipe2(fds, O_CLOEXEC) != 0) return Fail("no pipe");
  // The server picks a free display and writes its number to descriptor 3.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
  m_server = Spawn({"Xvfb", "-displayfd", "3", "-screen", "0", "1280x800x24", "-nolisten", "tcp"},
                   environ, &actions);
  posix_spawn_file_actions_destroy(&actions);
  // While this end stayed open here, the read below could not see end of file.
  close(fds[1]);
  std::string number = ReadLine(fds[0], 20000);
  close(fds[0]);
  if (m_server < 0 || number.empty()) return Fail("Xvfb did not start");
  m_display = ":" + number;

  std::vector<std::string> variables;
  for (char** entry = environ; *entry; ++entry)
    if (!std::string(*entry).starts_with("DISPLAY=")) variables.emplace_back(*entry);
  variables.push_back("DISPLAY=" + m_display);
  std::vector<char*> environment;
  // Pointers are taken only once variables is complete, because a growing vector moves its
  // strings.
  for (std::string& variable : variables) environment.push_back(variable.data());
  environment.push_back(nullptr);
  m_windowManager = Spawn({"openbox"}, environment.data(), nullptr);
  if (m_windowManager < 0) return Fail("openbox did not start");
  if (!AwaitWindowManager()) return Fail("openbox did not take the display " + m_display);
  return true;
}

// A window manager announces itself on the root window (_NET_SUPPORTING_WM_CHECK); waits for that
// property, woken by the root's property changes.
bool VirtualDesktop::AwaitWindowManager() {
  ::Display* display = XOpenDisplay(m_display.c_str());
  if (!display) return false;
  Window root = DefaultRootWindow(display);
  // Asked for before the first look, so that a later change is reported.
  XSelectInput(display, root, PropertyChangeMask);
  Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  auto announced = [&] {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(display, root, check, 0, 1, False, XA_WINDOW, &type, &format, &items, &after,
                       &data);
    if (data) XFree(data);
    return type == XA_WINDOW && items == 1;
  };
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  bool ready = announced();
  while (!ready && std::chrono::steady_clock::now() < deadline) {
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
    }
    pollfd wait{ConnectionNumber(display), POLLIN, 0};
    // An announcement may already have been drained above, so the wait ends after a second at the
    // latest and the property is read again.
    poll(&wait, 1, 1000);
    ready = announced();
  }
  XCloseDisplay(display);
  return ready;
}

}  // namespace kovi::test
