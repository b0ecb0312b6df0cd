// Running processes and starting new ones.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace kovi::platform {

struct ProcessInfo {
  pid_t pid = 0;
  std::string executableName;  // file name of the program, without its folder
};

// Every process whose program name can be read, in the order the kernel lists them. The name
// comes from /proc/<pid>/exe, or from /proc/<pid>/comm where the link cannot be read.
std::vector<ProcessInfo> ListProcesses();

// Starts program with args (args[0] is the program's name as it sees it) without a shell and
// without waiting for it; a thread of ours collects its exit status so it never lingers.
// searchPath: look the program up in PATH when it has no "/".
// The process id, or -1 when it could not be started.
enum class SearchPath { No, Yes };
pid_t LaunchDetached(const std::string& program, const std::vector<std::string>& args,
                     SearchPath search = SearchPath::No);

}  // namespace kovi::platform
