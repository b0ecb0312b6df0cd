#include "Kovidesk/media/MediaFiles.h"

#include <filesystem>
#include <system_error>

#include "Kovithreads/OutputFile.h"

namespace kovi::media {

namespace fs = std::filesystem;

std::string FileNameOf(std::string_view path) {
  size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string StemOf(std::string_view path) {
  std::string name = FileNameOf(path);
  size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string ExtensionOf(std::string_view path) {
  std::string name = FileNameOf(path);
  size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

bool IsSameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  bool same = fs::equivalent(a, b, error);
  return !error && same;
}

bool CopyFileReplacing(const std::string& source, const std::string& target) {
  if (IsSameFile(source, target)) return true;
  threads::CPendingOutput output(target);
  std::error_code error;
  if (!fs::copy_file(source, output.TempPath(), fs::copy_options::overwrite_existing, error))
    return false;
  return output.CommitAsIs();
}

}  // namespace kovi::media
