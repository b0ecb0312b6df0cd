/*
 * Sorts the start-up arguments into a raw command message, a project path or a problem text; the
 * request stays empty when nothing was passed.
 */
#include "Kovidesk/ui/StartupArguments.h"

#include <filesystem>
#include <system_error>

#include "Kovidesk/shell/CommandLine.h"
#include "language/TextMarker.h"

namespace kovi::ui {

StartupRequest ReadStartupArguments(const std::vector<std::string>& args) {
  StartupRequest request;
  if (args.empty()) return request;
  if (IsCommandLineMessage(args.front())) {
    std::vector<const char*> argv{"Kovidesk"};
    // The pointers borrow from args and are used only within this call; argv[0] holds the program
    // name.
    for (const std::string& arg : args) argv.push_back(arg.c_str());
    request.commandLine = JoinCommandLine(static_cast<int>(argv.size()), argv.data());
    return request;
  }
  if (args.size() == 1 && !args.front().starts_with("-")) {
    std::error_code ec;
    std::filesystem::path path = std::filesystem::absolute(args.front(), ec);
    // A folder or a missing file ends as a problem quoting the argument as typed.
    if (!ec && std::filesystem::is_regular_file(path, ec))
      request.projectToOpen = path.string();
    else
      request.problem = Filled(Tr(N_("无法读取项目 {project}")), {{"{project}", args.front()}});
  }
  return request;
}

}  // namespace kovi::ui
