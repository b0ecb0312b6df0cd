#include "Kovidesk/media/MediaFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "platform/AtomicFile.h"
#include "platform/FileCopy.h"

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
  int in = ::open(source.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (in < 0) return false;
  struct stat from {}, to {};
  if (::fstat(in, &from) != 0 || !S_ISREG(from.st_mode)) {
    ::close(in);
    return false;
  }
  if (::stat(target.c_str(), &to) == 0 && to.st_dev == from.st_dev && to.st_ino == from.st_ino) {
    ::close(in);
    return true;
  }
  platform::CAtomicFile output(target);
  // The source's permissions (as the umask allows), as a copied file usually has.
  output.SetMode(from.st_mode & 0777 & ~platform::ProcessUmask());
  bool ok = output.Opened() &&
            platform::CloneOrCopyInto(in, output.Fd(), static_cast<uint64_t>(from.st_size)) != platform::Placed::Failed;
  ::close(in);
  return ok && output.Commit(platform::Durability::Unsynced);
}

}  // namespace kovi::media
