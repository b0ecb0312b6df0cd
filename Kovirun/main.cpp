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
#include <variant>

#include "Kovirun/PayloadListing.h"
#include "Kovirun/PayloadVerification.h"
#include "Kovirun/WindowModule.h"
#include "platform/DisplayAccess.h"
#include "platform/ExecutablePath.h"
#include "platform/MappedFile.h"
#include "platform/ResourceSection.h"

int main(int argc, char** argv) {
  // "--list": what the magazine carries, on the terminal, without a window.
  if (argc == 2 && std::string_view(argv[1]) == "--list") return kovi::ListOwnPayload();
  // "--verify": every file checked against the magazine's digest table; 0 whole, 1 damaged.
  if (argc == 2 && std::string_view(argv[1]) == "--verify") return kovi::VerifyOwnPayload();
  if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
    // A published magazine is this program under the magazine's name.
    const std::string name = std::filesystem::path(argv[0]).filename().string();
    std::printf(
        "usage: %s [--list | --verify]\n\n"
        "  (no option)  opens the magazine in its window\n"
        "  --list       prints the files the magazine carries, without a window\n"
        "  --verify     checks every file against the magazine's digests: 0 whole, 1 damaged,\n"
        "               2 nothing to check against\n",
        name.c_str());
    return 0;
  }
  // What is missing is told in this order: a display at all, the web engine, the display's answer.
  auto refuseWithoutDisplay = [] {
    std::string refusal = kovi::platform::NoDisplayLine("Kovirun", "no display to open the magazine's window on ({problem}).");
    std::fputs(refusal.c_str(), stderr);
    return !refusal.empty();
  };
  if (!kovi::platform::DisplayIsNamed() && refuseWithoutDisplay()) return 1;
  if (std::string problem = kovi::LoadWebEngine(); !problem.empty()) {
    std::fprintf(stderr,
                 "Kovirun: this magazine cannot be shown: the web engine WebKitGTK (%s) is not "
                 "installed or cannot be loaded.\n",
                 kovi::kWebEngineLibrary);
    return 1;
  }
  if (refuseWithoutDisplay()) return 1;
  kovi::platform::MappedFile self;
  std::optional<std::span<const uint8_t>> module;
  if (self.Open(kovi::platform::ExecutableFile()))
    module = kovi::platform::FindResource(self.Bytes(), {0, kovi::kWindowModuleType},
                                          {0, kovi::kWindowModuleName});
  if (!module || module->empty()) {
    std::fprintf(stderr, "Kovirun: this program is damaged: its window part is missing.\n");
    return 1;
  }
  auto loaded = kovi::LoadWindowModule(*module);
  if (auto* reason = std::get_if<std::string>(&loaded)) {
    std::fprintf(stderr, "Kovirun: the player's window could not be loaded: %s\n", reason->c_str());
    return 1;
  }
  self.Close();  // the loaded part has its own copy
  return std::get<kovi::WindowMain>(loaded)(argc, argv);
}
