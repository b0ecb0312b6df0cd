#include "Kovidesk/project/FolderOps.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>
#include <vector>

#include "Kovidesk/base/Leftovers.h"
#include "platform/AtomicFile.h"
#include "platform/FileCopy.h"

namespace fs = std::filesystem;

namespace kovi {

bool DeleteFolder(const std::string& path) {
  std::error_code ec;
  fs::file_status status = fs::symlink_status(path, ec);
  if (ec || !fs::is_directory(status)) return false;
  // Entries of a folder can only be removed when the folder itself is writable: the counterpart
  // of clearing a read-only attribute.
  fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);

  // The listing tells each entry's type (a link counts as a link), so no entry is looked up twice.
  std::vector<std::pair<fs::path, bool>> entries;
  for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code typeError;
    bool folder =
        !it->is_symlink(typeError) && !typeError && it->is_directory(typeError) && !typeError;
    entries.emplace_back(it->path(), folder);
  }
  for (const auto& [entry, folder] : entries) {
    if (folder) {
      DeleteFolder(entry.string());
    } else if (unlink(entry.c_str()) != 0 && errno == EISDIR) {
      DeleteFolder(entry.string());
    }
  }
  return fs::remove(path, ec) && !ec;
}

namespace {

// A replaced file keeps its permissions; a new one gets the usual ones of a document.
mode_t ModeFor(const std::string& target) {
  struct stat targetStat {};
  if (lstat(target.c_str(), &targetStat) == 0 && S_ISREG(targetStat.st_mode))
    return targetStat.st_mode & 07777;
  return 0644;
}

}  // namespace

bool CopyFileReplacing(const std::string& source, const std::string& target) {
  int in = open(source.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (in < 0) return false;
  struct stat sourceStat {};
  if (fstat(in, &sourceStat) != 0 || !S_ISREG(sourceStat.st_mode)) {
    close(in);
    return false;
  }

  // The copy is written beside the target and renamed over it only when complete.
  platform::CAtomicFile copy(target);
  bool ok = copy.Opened() &&
            platform::CloneOrCopyInto(in, copy.Fd(), static_cast<uint64_t>(sourceStat.st_size)) !=
                platform::Placed::Failed;
  close(in);
  return ok && copy.Commit(platform::Durability::Synced);
}

bool MoveFileReplacing(const std::string& source, const std::string& target) {
  struct stat sourceStat {};
  if (lstat(source.c_str(), &sourceStat) != 0 || !S_ISREG(sourceStat.st_mode)) return false;
  if (chmod(source.c_str(), ModeFor(target)) == 0 && rename(source.c_str(), target.c_str()) == 0)
    return true;
  // Another file system: the bytes have to be copied after all.
  return CopyFileReplacing(source, target) && unlink(source.c_str()) == 0;
}

}  // namespace kovi
