/*
 * Maps a regular file read-only and hands out its bytes until the object is closed, reopened or
 * destroyed. Open turns a path into a descriptor and leaves the rest to Map; both drop the earlier
 * mapping first, so pointers and spans taken before are dead afterwards, even when the new file
 * fails.
 */
#include "platform/MappedFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace kovi::platform {

MappedFile::~MappedFile() { Close(); }

// The source is left empty, so exactly one object unmaps the view.
MappedFile::MappedFile(MappedFile&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)),
      m_size(std::exchange(other.m_size, 0)),
      m_open(std::exchange(other.m_open, false)) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
  if (this != &other) {
    Close();
    m_data = std::exchange(other.m_data, nullptr);
    m_size = std::exchange(other.m_size, 0);
    m_open = std::exchange(other.m_open, false);
  }
  return *this;
}

bool MappedFile::Open(const std::string& path) {
  Close();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool mapped = Map(fd);
  ::close(fd);  // the mapping keeps the file alive
  return mapped;
}

bool MappedFile::Map(int fd) {
  Close();
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return false;
  size_t size = static_cast<size_t>(info.st_size);
  // mmap refuses a length of zero, so an empty file is recorded as open with a null pointer.
  if (size == 0) {
    m_open = true;
    return true;
  }
  void* view = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  if (view == MAP_FAILED) return false;
  m_data = static_cast<const uint8_t*>(view);
  m_size = size;
  m_open = true;
  return true;
}

void MappedFile::Close() {
  // The pointer decides, not m_open: an open empty file has nothing to unmap.
  if (m_data != nullptr) munmap(const_cast<uint8_t*>(m_data), m_size);
  m_data = nullptr;
  m_size = 0;
  m_open = false;
}

}  // namespace kovi::platform
