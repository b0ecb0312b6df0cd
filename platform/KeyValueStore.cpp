#include "platform/KeyValueStore.h"

#include <cstdlib>
#include <fstream>

namespace kovi::platform {

namespace {
std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
    text.remove_suffix(1);
  return text;
}
}  // namespace

std::string SystemSettingsFolder() {
  const char* over = std::getenv(kSystemSettingsVariable);
  if (over != nullptr && *over != '\0') return over;
  return "/etc/xdg";
}

std::optional<std::string> SettingsFileOf(std::string_view key) {
  std::string file = SystemSettingsFolder();
  bool first = true;
  bool any = false;
  size_t start = 0;
  while (start <= key.size()) {
    size_t end = key.find('\\', start);
    if (end == std::string_view::npos) end = key.size();
    std::string_view part = key.substr(start, end - start);
    if (part.empty() || part == "." || part == ".." || part.find('/') != std::string_view::npos)
      return std::nullopt;
    if (!(first && part == "Software")) {
      file += '/';
      file += part;
      any = true;
    }
    first = false;
    start = end + 1;
  }
  if (!any) return std::nullopt;
  return file + ".ini";
}

std::optional<std::string> ReadSystemValue(std::string_view key, std::string_view name) {
  auto file = SettingsFileOf(key);
  if (!file) return std::nullopt;
  std::ifstream in(*file);
  if (!in) return std::nullopt;
  std::string line;
  while (std::getline(in, line)) {
    std::string_view text = Trim(line);
    if (text.empty() || text.front() == '#' || text.front() == ';' || text.front() == '[') continue;
    size_t equals = text.find('=');
    if (equals == std::string_view::npos) continue;
    if (Trim(text.substr(0, equals)) == name) return std::string(Trim(text.substr(equals + 1)));
  }
  return std::nullopt;
}

}  // namespace kovi::platform
