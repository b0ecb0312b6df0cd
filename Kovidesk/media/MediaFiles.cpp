#include "Kovidesk/media/MediaFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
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
  // The last dot counts: "a.b.flv" gives "a.b", and ".flv" gives an empty stem.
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
    // Folds ASCII letters only, independent of the locale; other bytes must match exactly.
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

namespace {

// Gives the file without a name open at fd (O_TMPFILE) the name path; fails with EEXIST when the
// name is taken. Linking the descriptor itself spares the walk through /proc, and the system
// allows it for a file its owner opened (older ones only with a capability: then /proc).
bool LinkUnnamed(int fd, const std::string& path) {
  if (::linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0) return true;
  if (errno == EEXIST) return false;
  char self[64];
  std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
  return ::linkat(AT_FDCWD, self, AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// The copy is made as a file without a name in the target's folder and takes its name once
// whole: a new library file adds one entry to the folder, as cp's does, where a temporary name
// renamed into place changes it three more times. A copy that fails half-way, even by a crash,
// leaves nothing. Unsupported, with nothing placed, where the system cannot do it or the target
// exists.
enum class Unnamed { Unsupported, Placed, NameTaken, Failed };
Unnamed CopyAsUnnamed(int in, const struct stat& from, const std::string& target) {
  size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
  int out = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, from.st_mode & 0777);
  if (out < 0) return Unnamed::Unsupported;
  if (platform::CloneOrCopyInto(in, out, static_cast<uint64_t>(from.st_size)) ==
      platform::Placed::Failed) {
    ::close(out);
    return Unnamed::Failed;
  }
  if (!LinkUnnamed(out, target)) {
    // A file already there, or no /proc to link through.
    const bool taken = errno == EEXIST;
    ::close(out);
    return taken ? Unnamed::NameTaken : Unnamed::Unsupported;
  }
  return ::close(out) == 0 ? Unnamed::Placed : Unnamed::Failed;
}

}  // namespace

namespace {

// The source open for reading, or -1: only a regular file is copied.
int OpenSource(const std::string& source, struct stat& from) {
  int in = ::open(source.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (in >= 0 && (::fstat(in, &from) != 0 || !S_ISREG(from.st_mode))) {
    ::close(in);
    return -1;
  }
  return in;
}

}  // namespace

NewCopy CopyFileToNewName(const std::string& source, const std::string& target) {
  struct stat from {
  }, to{};
  int in = OpenSource(source, from);
  if (in < 0) return NewCopy::Failed;
  const Unnamed unnamed = CopyAsUnnamed(in, from, target);
  ::close(in);
  switch (unnamed) {
    case Unnamed::Placed:
      return NewCopy::Placed;
    case Unnamed::NameTaken:
      return NewCopy::NameTaken;
    case Unnamed::Failed:
      return NewCopy::Failed;
    case Unnamed::Unsupported:
      break;
  }
  if (::lstat(target.c_str(), &to) == 0) return NewCopy::NameTaken;
  return CopyFileReplacing(source, target) ? NewCopy::Placed : NewCopy::Failed;
}

bool CopyFileReplacing(const std::string& source, const std::string& target) {
  struct stat from {
  }, to{};
  int in = OpenSource(source, from);
  if (in < 0) return false;
  Unnamed unnamed = CopyAsUnnamed(in, from, target);
  if (unnamed == Unnamed::Placed || unnamed == Unnamed::Failed) {
    ::close(in);
    return unnamed == Unnamed::Placed;
  }
  // An existing target is replaced through a temporary name; the unnamed copy, if one was made,
  // has read the source already.
  const bool same =
      ::stat(target.c_str(), &to) == 0 && to.st_dev == from.st_dev && to.st_ino == from.st_ino;
  if (same || ::lseek(in, 0, SEEK_SET) != 0) {
    ::close(in);
    return same;
  }
  platform::CAtomicFile output(target);
  // The source's permissions (as the umask allows), as a copied file usually has.
  output.SetMode(from.st_mode & 0777 & ~platform::ProcessUmask());
  bool ok = output.Opened() &&
            platform::CloneOrCopyInto(in, output.Fd(), static_cast<uint64_t>(from.st_size)) !=
                platform::Placed::Failed;
  ::close(in);
  return ok && output.Commit(platform::Durability::Unsynced);
}

}  // namespace kovi::media
