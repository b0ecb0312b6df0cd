// A read-only store of machine-wide settings that other programs install: one INI-style file
// per key under a system folder. The key "Software\Vendor\Product" is the file
// "<folder>/Vendor/Product.ini" (the system folder stands for "Software"); each line of the file
// is "name=value", lines starting with '#' or ';' and "[section]" lines are ignored.
//
// The folder is "/etc/xdg" unless the environment variable KOVI_SYSTEM_SETTINGS names another
// one (tests point it at a temporary folder).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kovi::platform {

inline constexpr const char* kSystemSettingsVariable = "KOVI_SYSTEM_SETTINGS";

// The folder the store reads from.
std::string SystemSettingsFolder();
// The file that holds key; nothing when the key is empty or has an empty, "." or ".." part.
std::optional<std::string> SettingsFileOf(std::string_view key);
// The value, or nothing when the key's file or the name is missing.
std::optional<std::string> ReadSystemValue(std::string_view key, std::string_view name);

// The user's own settings, written by the programs: "<config>/Kovidesk/Kovidesk.ini", where
// <config> is $XDG_CONFIG_HOME (an absolute path) or ~/.config; same line format.
std::string UserSettingsFile();
std::optional<std::string> ReadUserValue(std::string_view name);
// Sets name=value, keeping the file's other lines; false when the file cannot be written.
bool WriteUserValue(std::string_view name, std::string_view value);

}  // namespace kovi::platform
