// What the maker is asked to do by its command line, apart from the batch commands: a command
// message from another program ("/" followed by the message), or a project archive to open (the
// file manager's double-click).
#pragma once

#include <string>
#include <vector>

namespace kovi::ui {

struct StartupRequest {
  std::string commandLine;    // the raw text after the program name, when it is a message
  std::string projectToOpen;  // an absolute path, when the one argument names a file
  std::string problem;        // why the window must not start: the named project is not there
};

// args: the arguments after the program name, already checked by the batch command line (no
// option, at most one project unless it is a message).
StartupRequest ReadStartupArguments(const std::vector<std::string>& args);

}  // namespace kovi::ui
