// Runs a shell command line as a user would, keeping what it printed on each stream and its exit
// status.
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "TempFolder.h"

namespace kovi::test {

struct ShellRun {
  int code = -1;  // -1 when it did not exit by itself
  std::string out;
  std::string err;
};

// Standard error goes through errFile, which is overwritten.
inline ShellRun RunShell(const std::string& command, const std::filesystem::path& errFile) {
  ShellRun run;
  FILE* pipe = popen((command + " 2>'" + errFile.string() + "'").c_str(), "r");
  if (pipe == nullptr) return run;
  std::array<char, 4096> buffer{};
  size_t got;
  while ((got = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
    run.out.append(buffer.data(), got);
  int status = pclose(pipe);
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.err = ReadFile(errFile);
  return run;
}

}  // namespace kovi::test
