#include "platform/KeyValueStore.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/AtomicFile.h"

namespace kovi::platform {

namespace {
// The result points into the caller's text and lasts only as long as that buffer. A trailing '\r'
// goes too, since getline leaves it on lines that end in CRLF.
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
  // With <= an empty key, or one that ends in a backslash, still yields a last empty part, which
  // is then refused.
  while (start <= key.size()) {
    size_t end = key.find('\\', start);
    if (end == std::string_view::npos) end = key.size();
    std::string_view part = key.substr(start, end - start);
    if (part.empty() || part == "." || part == ".." || part.find('/') != std::string_view::npos)
      return std::nullopt;
    // Only a leading "Software" is dropped: "Software\A\Software" gives "<folder>/A/Software.ini",
    // and "Software" alone leaves no part and names no file.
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

namespace {
std::optional<std::string> ReadValue(const std::string& file, std::string_view name) {
  std::ifstream in(file);
  if (!in) return std::nullopt;
  std::string line;
  while (std::getline(in, line)) {
    std::string_view text = Trim(line);
    if (text.empty() || text.front() == '#' || text.front() == ';' || text.front() == '[') continue;
    size_t equals = text.find('=');
    if (equals == std::string_view::npos) continue;
    // The first matching name wins and only the first '=' splits, so "a = b=c" gives "b=c" for a.
    if (Trim(text.substr(0, equals)) == name) return std::string(Trim(text.substr(equals + 1)));
  }
  return std::nullopt;
}
}  // namespace

std::optional<std::string> ReadSystemValue(std::string_view key, std::string_view name) {
  auto file = SettingsFileOf(key);
  if (!file) return std::nullopt;
  return ReadValue(*file, name);
}

std::string UserSettingsFile() {
  std::string folder;
  // A relative folder is passed over, as it would make the file depend on the current directory.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/') {
    folder = xdg;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
    folder = std::string(home) + "/.config";
  } else {
    return "";
  }
  return folder + "/Kovidesk/Kovidesk.ini";
}

std::optional<std::string> ReadUserValue(std::string_view name) {
  const std::string file = UserSettingsFile();
  if (file.empty()) return std::nullopt;
  return ReadValue(file, name);
}

bool WriteUserValue(std::string_view name, std::string_view value) {
  namespace fs = std::filesystem;
  const std::string file = UserSettingsFile();
  if (file.empty() || value.find('\n') != std::string_view::npos) return false;
  std::error_code error;
  fs::create_directories(fs::path(file).parent_path(), error);
  std::ostringstream out;
  bool written = false;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    std::string_view text = Trim(line);
    const size_t equals = text.find('=');
    if (!written && equals != std::string_view::npos && text.front() != '#' &&
        text.front() != ';' && Trim(text.substr(0, equals)) == name) {
      out << name << '=' << value << '\n';
      written = true;
    } else {
      out << line << '\n';
    }
  }
  if (!written) out << name << '=' << value << '\n';
  return WriteFileAtomically(file, out.str(), Durability::Synced);
}

}  // namespace kovi::platform
