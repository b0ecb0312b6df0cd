// Kovirun: the magazine player. A published magazine is this program with the magazine
// appended; it opens its own window and plays the movie of its resources against that
// magazine. The bare player opens an empty window.
//
// This is only the launcher: it links the C and C++ libraries alone, checks what the window
// needs (a display, the web engine's libraries) and then loads the window part carried in its
// own resources. Whatever is missing is told in one line.
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "Kovirun/BrowserFallback.h"
#include "Kovirun/PayloadListing.h"
#include "Kovirun/PayloadVerification.h"
#include "Kovirun/WindowModule.h"
#include "language/MessageCatalogue.h"
#include "language/TextMarker.h"
#include "platform/DisplayAccess.h"
#include "platform/ExecutablePath.h"
#include "platform/MappedFile.h"
#include "platform/ResourceSection.h"

namespace kovi {
std::vector<std::pair<std::string, std::string_view>> EmbeddedCatalogues();
}

int main(int argc, char** argv) {
  // The reader's desktop decides: a published magazine is one file, its catalogues inside.
  kovi::StartCommandLineTranslations("", "", kovi::EmbeddedCatalogues());
  // "--list": what the magazine carries, on the terminal, without a window.
  if (argc == 2 && std::string_view(argv[1]) == "--list") return kovi::ListOwnPayload();
  // "--verify": every file checked against the magazine's digest table; 0 whole, 1 damaged.
  if (argc == 2 && std::string_view(argv[1]) == "--verify") return kovi::VerifyOwnPayload();
  if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
    // A published magazine is this program under the magazine's name.
    const std::string name = std::filesystem::path(argv[0]).filename().string();
    const std::string usage =
        kovi::Tr(N_("用法：")) + name + " [--list | --verify | --browser]\n\n" +
        kovi::Tr(N_("  （无选项）     在窗口中打开杂志")) + "\n" +
        kovi::Tr(N_("  --browser    在网页浏览器中打开杂志（没有 WebKitGTK 时也这样打开）")) +
        "\n" + kovi::Tr(N_("  --list       列出杂志带有的文件，不开窗口")) + "\n" +
        kovi::Tr(N_("  --verify     按杂志的摘要检查每个文件：0 完好，1 已损坏，\n"
                    "               2 没有可对照的摘要")) +
        "\n";
    std::fputs(usage.c_str(), stdout);
    return 0;
  }
  // The magazine is the program's own file. Without /proc (a chroot, say) the kernel does not
  // tell where that is: it is no damage, and no display would help.
  kovi::platform::MappedFile self;
  if (!self.Open(kovi::platform::ExecutableFile())) {
    std::fprintf(
        stderr, "Kovirun: %s\n",
        kovi::Tr(N_("无法读取这个程序自己的文件（也许没有 /proc），无法显示杂志。")).c_str());
    return 1;
  }
  // What is missing is told in this order: a display at all, the web engine, the display's answer.
  auto refuseWithoutDisplay = [] {
    std::string refusal = kovi::platform::NoDisplayLine(
        "Kovirun", kovi::Tr(N_("没有可以打开杂志窗口的显示（{problem}）。")));
    std::fputs(refusal.c_str(), stderr);
    return !refusal.empty();
  };
  if (!kovi::platform::DisplayIsNamed() && refuseWithoutDisplay()) return 1;
  // "--browser", and a machine without the web engine: the magazine in the reader's browser.
  if (argc == 2 && std::string_view(argv[1]) == "--browser") {
    if (auto code = kovi::ServeInBrowser(kovi::Tr(N_("没有可以打开这本杂志的网页浏览器。")),
                                         kovi::BrowserTimesFromEnvironment()))
      return *code;
    std::fprintf(stderr, "Kovirun: %s\n", kovi::Tr(N_("这个播放器没有带杂志。")).c_str());
    return 1;
  }
  if (std::string problem = kovi::LoadWebEngine(); !problem.empty()) {
    const std::string line = kovi::Filled(
        kovi::Tr(N_("无法显示这本杂志：网页引擎 WebKitGTK（{library}）没有安装或无法载入。")),
        {{"{library}", kovi::kWebEngineLibrary}});
    if (auto code = kovi::ServeInBrowser(line, kovi::BrowserTimesFromEnvironment())) return *code;
    std::fprintf(stderr, "Kovirun: %s\n", line.c_str());
    return 1;
  }
  if (refuseWithoutDisplay()) return 1;
  std::optional<std::span<const uint8_t>> module = kovi::platform::FindResource(
      self.Bytes(), {0, kovi::kWindowModuleType}, {0, kovi::kWindowModuleName});
  if (!module || module->empty()) {
    std::fprintf(stderr, "Kovirun: %s\n",
                 kovi::Tr(N_("这个程序已损坏：缺少它的窗口部分。")).c_str());
    return 1;
  }
  auto loaded = kovi::LoadWindowModule(*module);
  if (auto* reason = std::get_if<std::string>(&loaded)) {
    const std::string line =
        kovi::Filled(kovi::Tr(N_("无法载入播放器的窗口：{reason}")), {{"{reason}", *reason}});
    std::fprintf(stderr, "Kovirun: %s\n", line.c_str());
    return 1;
  }
  self.Close();  // the loaded part has its own copy
  return std::get<kovi::WindowMain>(loaded)(argc, argv);
}
