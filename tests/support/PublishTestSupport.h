// Helpers of the publishing tests: reading a published file back field by field.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Kovidesk/publish/ReleaseTrailer.h"
#include "TempFolder.h"
#include "format/MagazineFormat.h"

namespace kovi::test {

inline int32_t IntAt(const std::string& bytes, size_t at) {
  return LoadInt32(reinterpret_cast<const uint8_t*>(bytes.data() + at));
}

struct ReadEntry {
  int32_t size;
  int32_t offset;
  std::string name;
  std::string field;  // the whole 256-byte name field
};

// The directory of a published file, read with nothing but the trailer's first field.
inline std::vector<ReadEntry> ReadDirectory(const std::string& bytes) {
  std::vector<ReadEntry> entries;
  size_t trailer = bytes.size() - kTrailerSize;
  for (size_t at = static_cast<size_t>(IntAt(bytes, trailer)); at + kDirectoryEntrySize <= trailer;
       at += kDirectoryEntrySize) {
    std::string field = bytes.substr(at + 8, kEntryNameSize);
    entries.push_back({IntAt(bytes, at), IntAt(bytes, at + 4), std::string(field.c_str()), field});
  }
  return entries;
}

inline std::string Trailer(const std::string& bytes) {
  return bytes.substr(bytes.size() - kTrailerSize);
}

// Damage done to a published file in transit, the directory left consistent.
// One byte of the named file's data flipped.
inline void FlipByteOf(std::string& bytes, const std::string& name) {
  for (const ReadEntry& entry : ReadDirectory(bytes))
    if (entry.name == name && entry.size > 0)
      bytes[static_cast<size_t>(entry.offset + entry.size / 2)] ^= 0x20;
}
// The named file cut to `keep` bytes: the rest of the file moves up and the directory follows it.
inline void CutFileOf(std::string& bytes, const std::string& name, int32_t keep) {
  size_t trailer = bytes.size() - kTrailerSize;
  int32_t directory = IntAt(bytes, trailer);
  int32_t cutAt = -1, removed = 0;
  for (const ReadEntry& entry : ReadDirectory(bytes))
    if (entry.name == name && entry.size > keep) {
      cutAt = entry.offset + keep;
      removed = entry.size - keep;
    }
  if (cutAt < 0) return;
  for (size_t at = static_cast<size_t>(directory); at + kDirectoryEntrySize <= trailer;
       at += kDirectoryEntrySize) {
    auto* entry = reinterpret_cast<uint8_t*>(bytes.data() + at);
    int32_t size = LoadInt32(entry), offset = LoadInt32(entry + 4);
    if (offset + size == cutAt + removed && offset <= cutAt)
      StoreInt32(entry, size - removed);
    else if (offset > cutAt)
      StoreInt32(entry + 4, offset - removed);
  }
  StoreInt32(reinterpret_cast<uint8_t*>(bytes.data() + trailer), directory - removed);
  bytes.erase(static_cast<size_t>(cutAt), static_cast<size_t>(removed));
}

// The stub of the tests: a small ELF program with three icon images, ending in 100 zero bytes.
std::vector<uint8_t> TestStub();

}  // namespace kovi::test
