#include "platform/FileCopy.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <stdio.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <memory>

#include "platform/WriteAll.h"

namespace kovi::platform {

namespace {

constexpr size_t kBufferSize = 128 << 10;

bool ReadWriteBytes(int fromFd, int toFd, uint64_t left) {
  auto buffer = std::make_unique<char[]>(kBufferSize);
  while (left > 0) {
    ssize_t got =
        ::read(fromFd, buffer.get(), static_cast<size_t>(std::min<uint64_t>(left, kBufferSize)));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    if (!WriteAll(toFd, buffer.get(), static_cast<size_t>(got))) return false;
    left -= static_cast<uint64_t>(got);
  }
  return true;
}

// A name beside target that no other file has yet: the target's name hidden behind a dot, with
// this process's id and a counter.
std::string ScratchName(const std::string& target, unsigned attempt) {
  static std::atomic<unsigned> counter{0};
  static const int process = static_cast<int>(getpid());
  size_t slash = target.rfind('/');
  std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  char suffix[48];
  snprintf(suffix, sizeof suffix, ".stage-%d-%u-%u", process, counter.fetch_add(1), attempt);
  return folder + "." + name + suffix;
}

// Moves scratch over target. Where no target exists yet (the usual case) that is one call; a
// rename between two names of one file does nothing and succeeds, so after replacing a target the
// scratch name is removed in any case (it is ours alone).
bool RenameOver(const std::string& scratch, const std::string& target) {
  if (::renameat2(AT_FDCWD, scratch.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
    return true;
  bool ok = ::rename(scratch.c_str(), target.c_str()) == 0;
  ::unlink(scratch.c_str());
  return ok;
}

}  // namespace

bool CopyFileBytes(int fromFd, int toFd, uint64_t size) {
  uint64_t left = size;
  while (left > 0) {
    ssize_t done = ::copy_file_range(fromFd, nullptr, toFd, nullptr, static_cast<size_t>(left), 0);
    if (done > 0) {
      left -= static_cast<uint64_t>(done);
      continue;
    }
    if (done == 0) return false;  // the source is shorter than it said
    if (errno == EINTR) continue;
    // Not possible between these two files: both positions are where the copy got to.
    if (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP ||
        errno == EBADF || errno == ETXTBSY || errno == EPERM)
      return ReadWriteBytes(fromFd, toFd, left);
    return false;
  }
  return true;
}

Placed CloneOrCopyInto(int fromFd, int toFd, uint64_t size) {
  if (size > 0 && ::ioctl(toFd, FICLONE, fromFd) == 0) return Placed::Cloned;
  return CopyFileBytes(fromFd, toFd, size) ? Placed::Copied : Placed::Failed;
}

Placed LinkOrCopyReplacing(const std::string& source, const std::string& target) {
  // Where nothing is at the target yet (the usual case) the link is made there at once: creating
  // a name never touches an existing file.
  if (::linkat(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) == 0)
    return Placed::Linked;
  for (unsigned attempt = 0; errno == EEXIST && attempt < 8; ++attempt) {
    std::string scratch = ScratchName(target, attempt);
    if (::linkat(AT_FDCWD, source.c_str(), AT_FDCWD, scratch.c_str(), AT_SYMLINK_FOLLOW) == 0)
      return RenameOver(scratch, target) ? Placed::Linked : Placed::Failed;
    if (errno == EEXIST) continue;
    // A source that is not there, or a target folder we cannot write, fails the copy as well.
    if (errno == ENOENT || errno == ENOTDIR || errno == EACCES || errno == ELOOP)
      return Placed::Failed;
    break;  // another file system, links not allowed or too many: a copy of its own
  }

  int in = ::open(source.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (in < 0) return Placed::Failed;
  struct stat info {};
  if (::fstat(in, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(in);
    return Placed::Failed;
  }
  for (unsigned attempt = 0; attempt < 8; ++attempt) {
    std::string scratch = ScratchName(target, attempt);
    int out = ::open(scratch.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0 && errno == EEXIST) continue;
    if (out < 0) break;
    Placed placed = CloneOrCopyInto(in, out, static_cast<uint64_t>(info.st_size));
    // The copy has the source's permissions, as a copied file usually has.
    ::fchmod(out, info.st_mode & 07777);
    if (::close(out) != 0) placed = Placed::Failed;
    ::close(in);
    if (placed != Placed::Failed && RenameOver(scratch, target)) return placed;
    ::unlink(scratch.c_str());
    return Placed::Failed;
  }
  ::close(in);
  return Placed::Failed;
}

}  // namespace kovi::platform
