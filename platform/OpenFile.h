// A file held open for reading for as long as the object lives, so that its bytes can be read
// with pread from any thread without a shared file position.
#pragma once

#include <memory>
#include <string>

namespace kovi::platform {

class OpenFile {
 public:
  // The regular file at path, or nullptr when it cannot be opened for reading.
  static std::shared_ptr<const OpenFile> Open(const std::string& path);
  ~OpenFile();
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;

  int Descriptor() const { return m_fd; }

 private:
  explicit OpenFile(int fd) : m_fd(fd) {}
  int m_fd;
};

}  // namespace kovi::platform
