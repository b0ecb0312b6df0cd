// A whole file mapped read-only into memory for as long as the object lives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace kovi::platform {

class MappedFile {
 public:
  MappedFile() = default;
  ~MappedFile();
  MappedFile(MappedFile&& other) noexcept;
  MappedFile& operator=(MappedFile&& other) noexcept;
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  // Maps the regular file at path; false (and nothing mapped) when it cannot be opened or mapped.
  // An empty file counts as mapped, with no bytes.
  bool Open(const std::string& path);
  // The same for a file already open for reading; the descriptor stays the caller's.
  bool Map(int fd);
  void Close();

  bool IsOpen() const { return m_open; }
  const uint8_t* Data() const { return m_data; }
  size_t Size() const { return m_size; }
  std::span<const uint8_t> Bytes() const { return {m_data, m_size}; }

 private:
  const uint8_t* m_data = nullptr;
  size_t m_size = 0;
  bool m_open = false;
};

}  // namespace kovi::platform
