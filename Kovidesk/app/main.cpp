// Kovidesk, the maker. The batch command line runs here; the maker's window is not built yet.
#include <cstdio>
#include <iostream>

#include "Kovidesk/app/BatchCommand.h"

int main(int argc, char** argv) {
  kovi::CBatchCommand command =
      kovi::CBatchCommand::Parse(std::vector<std::string>(argv + 1, argv + argc));
  if (command.GetAction() != kovi::CBatchCommand::Action::None)
    return command.Run(kovi::AppPaths::FromRunningExecutable(), std::cout, std::cerr);
  std::fputs("Kovidesk: the maker's window is not built yet. Available now:\n", stderr);
  std::fputs(kovi::CBatchCommand::UsageText(), stderr);
  return 1;
}
