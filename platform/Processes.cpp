/*
 * Lists running processes by walking /proc and starts programs in a session of their own. A
 * process may end between being seen and being named; it is left out when no name can be read.
 * Launching does not wait for the program to finish: a detached thread does that.
 */
#include "platform/Processes.h"

#include <dirent.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fstream>
#include <thread>

extern char** environ;

namespace kovi::platform {

namespace {
bool IsNumber(const char* text) {
  if (*text == '\0') return false;
  for (; *text != '\0'; ++text)
    if (*text < '0' || *text > '9') return false;
  return true;
}

std::string NameOf(const std::string& procFolder) {
  char target[PATH_MAX];
  // readlink adds no final zero, so the string is built from the returned length. Where the link
  // cannot be read, the name comes from comm, which the kernel cuts to 15 characters.
  ssize_t length = readlink((procFolder + "/exe").c_str(), target, sizeof target - 1);
  if (length > 0) {
    std::string path(target, static_cast<size_t>(length));
    // A program replaced on disk while running reads "<path> (deleted)".
    static constexpr std::string_view kDeleted = " (deleted)";
    // "/usr/bin/app (deleted)" is cut to "/usr/bin/app" and yields "app".
    if (path.size() > kDeleted.size() && path.ends_with(kDeleted))
      path.resize(path.size() - kDeleted.size());
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
  }
  std::ifstream comm(procFolder + "/comm");
  std::string name;
  std::getline(comm, name);
  return name;
}
}  // namespace

std::vector<ProcessInfo> ListProcesses() {
  std::vector<ProcessInfo> out;
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return out;
  while (dirent* entry = readdir(proc)) {
    // /proc also holds entries such as "self" and "meminfo"; the numeric ones are processes.
    if (!IsNumber(entry->d_name)) continue;
    std::string name = NameOf(std::string("/proc/") + entry->d_name);
    if (name.empty()) continue;
    out.push_back({static_cast<pid_t>(std::strtol(entry->d_name, nullptr, 10)), std::move(name)});
  }
  closedir(proc);
  return out;
}

pid_t LaunchDetached(const std::string& program, const std::vector<std::string>& args,
                     SearchPath search) {
  std::vector<char*> argv;
  // argv needs writable pointers, so the strings are copied; first and copies must live until the
  // spawn call returns.
  std::string first = program;
  if (args.empty()) argv.push_back(first.data());
  std::vector<std::string> copies = args;
  for (auto& arg : copies) argv.push_back(arg.data());
  argv.push_back(nullptr);

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // Its own session: the started program outlives us and does not get our terminal's signals.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  pid_t pid = -1;
  int error = search == SearchPath::Yes
                  ? posix_spawnp(&pid, program.c_str(), nullptr, &attributes, argv.data(), environ)
                  : posix_spawn(&pid, program.c_str(), nullptr, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  if (error != 0) return -1;
  // An ended child stays a zombie until someone waits for it. pid is captured by value because
  // this function may have returned by then.
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return pid;
}

}  // namespace kovi::platform
