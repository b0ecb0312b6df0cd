// Kovidesk, the maker. A batch command, "--help" and "--version" run without a display; anything
// else starts the window.
#include <cstdio>
#include <iostream>

#include "Kovidesk/app/BatchCommand.h"
#include "Kovidesk/base/Leftovers.h"
#include "Kovidesk/base/WorkingTree.h"
#include "language/LanguageChoice.h"
#include "language/MessageCatalogue.h"
#include "language/TextMarker.h"
#include "platform/ExecutablePath.h"
#include "platform/KeyValueStore.h"
#ifdef KOVI_WITH_WINDOW
#include <wx/app.h>

#include "Kovidesk/ui/KovideskApp.h"
#include "platform/DisplayAccess.h"
#endif

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  // What is said before the window (usage, faults, batch reports) is in the maker's language too.
  kovi::StartCommandLineTranslations(
      kovi::platform::ReadUserValue(kovi::kLanguageSettingName).value_or(kovi::kLanguageSystem),
      kovi::platform::ExecutableFolder() + "locale");
  kovi::CBatchCommand command = kovi::CBatchCommand::Parse(args);
  if (command.GetAction() != kovi::CBatchCommand::Action::None)
    return command.Run(kovi::AppPaths::FromRunningExecutable(), std::cout, std::cerr);
#ifdef KOVI_WITH_WINDOW
  kovi::ui::StartupRequest request = kovi::ui::ReadStartupArguments(args);
  if (!request.problem.empty()) {
    std::cerr << "Kovidesk: " << request.problem << "\n";
    return 1;
  }
  if (std::string refusal = kovi::platform::NoDisplayLine(
          "Kovidesk", kovi::Tr(N_("没有可以打开制作器窗口的显示（{problem}"
                                  "）；批处理命令不需要显示（Kovidesk --help）。")));
      !refusal.empty()) {
    std::cerr << refusal;
    return 1;
  }
  kovi::AppPaths paths = kovi::MakerLocationsAtStart();
  // What makers and batch commands killed half-way left behind; a running one's are kept.
  kovi::RemoveLeftoverTrees(kovi::TemporaryFolder());
  kovi::RemoveLeftoverParts(paths.MagazineFolder());
  wxApp::SetInstance(new kovi::ui::CKovideskApp(std::move(paths), std::move(request)));
  // Only the program name goes to the toolkit: the arguments were read above.
  int toolkitArgc = 1;
  return wxEntry(toolkitArgc, argv);
#else
  std::fputs("Kovidesk: this build has no window (KOVI_GUI=OFF). Available:\n", stderr);
  std::fputs(kovi::CBatchCommand::UsageText().c_str(), stderr);
  return 1;
#endif
}
