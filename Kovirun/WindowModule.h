// Loading the player's window part. The window part links the toolkit and the web engine; the
// player's executable links neither, so that a machine without them gets one clear line from
// the player instead of the dynamic loader's message. The window part travels inside the
// executable (a resource of its ".rsrc"), so a published magazine stays one file.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <variant>

namespace kovi {

// The web engine's library, as the window part links it.
inline constexpr const char* kWebEngineLibrary = "libwebkit2gtk-4.0.so.37";
// Where the window part lies among the executable's resources.
inline constexpr const char* kWindowModuleType = "MODULE";
inline constexpr const char* kWindowModuleName = "WINDOW";

// Loads the web engine's library into the process; the loader's reason when it cannot.
std::string LoadWebEngine();

using WindowMain = int (*)(int argc, char** argv);

// Loads the window part from its bytes (through an anonymous in-memory file, nothing is written
// to disk) and finds its entry; the reason when that fails.
std::variant<WindowMain, std::string> LoadWindowModule(std::span<const uint8_t> module);

}  // namespace kovi
