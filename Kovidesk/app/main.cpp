// Kovidesk, the maker. A batch command runs without a display; anything else starts the window.
#include <cstdio>
#include <iostream>

#include "Kovidesk/app/BatchCommand.h"
#ifdef KOVI_WITH_WINDOW
#include <wx/app.h>
#include "Kovidesk/ui/KovideskApp.h"
#endif

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  kovi::CBatchCommand command = kovi::CBatchCommand::Parse(args);
  if (command.GetAction() != kovi::CBatchCommand::Action::None)
    return command.Run(kovi::AppPaths::FromRunningExecutable(), std::cout, std::cerr);
#ifdef KOVI_WITH_WINDOW
  wxApp::SetInstance(new kovi::ui::CKovideskApp(kovi::AppPaths::FromRunningExecutable(),
                                                kovi::ui::ReadStartupArguments(args)));
  // Only the program name goes to the toolkit: the arguments were read above.
  int toolkitArgc = 1;
  return wxEntry(toolkitArgc, argv);
#else
  std::fputs("Kovidesk: this build has no window (KOVI_GUI=OFF). Available:\n", stderr);
  std::fputs(kovi::CBatchCommand::UsageText(), stderr);
  return 1;
#endif
}
