/*
 * Writes a file through a temporary one, with a failure flag that is never cleared: a failed mode
 * change, write or close sets it, and Commit then discards instead of renaming. The constructor
 * creates the temporary, Write fills it, and Commit syncs, closes and renames in that order. The
 * destructor discards whatever was not committed.
 */
#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>

#include "platform/WriteAll.h"

namespace kovi::platform {

namespace {

// A replaced file keeps its permissions; a new one gets a new file's.
mode_t ModeFor(const std::string& target) {
  // lstat does not follow links, so a symbolic link at the target gets a new file's mode, for
  // example 0644 under a umask of 022.
  struct stat current {};
  if (::lstat(target.c_str(), &current) == 0 && S_ISREG(current.st_mode))
    return current.st_mode & 07777;
  return 0666 & ~ProcessUmask();
}

// The rename itself survives a power cut only once the folder is synced too. Errors are ignored
// because the new file is already in place.
void SyncFolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

// umask() cannot be read without setting it, which would race with other threads; /proc tells.
mode_t ProcessUmask() {
  // Read once and kept, so a later change of the umask goes unnoticed.
  static const mode_t mask = [] {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
      if (line.rfind("Umask:", 0) == 0)
        return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8) & 0777);
    return static_cast<mode_t>(022);
  }();
  return mask;
}

CAtomicFile::CAtomicFile(std::string target, Name name) : m_target(std::move(target)) {
  const size_t slash = m_target.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : m_target.substr(0, slash + 1);
  const std::string file = slash == std::string::npos ? m_target : m_target.substr(slash + 1);
  // For /a/b.txt, process 12 and a hidden name this gives /a/.b.txt.part-12-XXXXXX; mkostemp fills
  // in the X's.
  std::string pattern = folder + (name == Name::Hidden ? "." : "") + file + ".part-" +
                        std::to_string(getpid()) + "-XXXXXX";
  m_fd = mkostemp(pattern.data(), O_CLOEXEC);
  if (m_fd < 0) return;
  m_temp = std::move(pattern);
  // mkostemp creates the file for its owner alone, so the final permissions are set here.
  SetMode(ModeFor(m_target));
}

bool CAtomicFile::SetMode(mode_t mode) {
  const bool set = m_fd >= 0 ? ::fchmod(m_fd, mode) == 0 : ::chmod(m_temp.c_str(), mode) == 0;
  if (!set) m_failed = true;
  return set;
}

CAtomicFile::~CAtomicFile() {
  if (!m_committed) Discard();
}

bool CAtomicFile::CloseFd() {
  if (m_fd < 0) return true;
  const bool closed = ::close(m_fd) == 0;
  m_fd = -1;
  if (!closed) m_failed = true;
  return closed;
}

bool CAtomicFile::Write(std::string_view bytes) {
  if (m_fd < 0 || m_failed) return m_failed = true, false;
  if (!WriteAll(m_fd, bytes.data(), bytes.size())) return m_failed = true, false;
  return true;
}

bool CAtomicFile::Commit(Durability durability) {
  bool ok = Opened() && !m_failed && !m_committed;
  if (ok && m_fd < 0 && durability == Durability::Synced) {
    // Written through its name by someone else: opened again to sync it.
    m_fd = ::open(m_temp.c_str(), O_RDONLY | O_CLOEXEC);
    ok = m_fd >= 0;
  }
  if (ok && m_fd >= 0 && durability == Durability::Synced) ok = ::fsync(m_fd) == 0;
  // CloseFd stands first so that the descriptor is closed even after a failed sync.
  ok = CloseFd() && ok;
  if (ok) ok = ::rename(m_temp.c_str(), m_target.c_str()) == 0;
  if (!ok) {
    Discard();
    return false;
  }
  m_committed = true;
  if (durability == Durability::Synced) SyncFolderOf(m_target);
  return true;
}

void CAtomicFile::Discard() {
  CloseFd();
  if (!m_temp.empty() && !m_committed) ::unlink(m_temp.c_str());
  m_failed = true;
}

bool WriteFileAtomically(const std::string& target, std::string_view bytes, Durability durability,
                         CAtomicFile::Name name) {
  CAtomicFile file(target, name);
  return file.Write(bytes) && file.Commit(durability);
}

}  // namespace kovi::platform
