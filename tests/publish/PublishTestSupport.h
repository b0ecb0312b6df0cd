// Helpers of the publishing tests: reading a published file back field by field.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Kovidesk/base/MagazineFormat.h"
#include "Kovidesk/publish/ReleaseTrailer.h"
#include "TempFolder.h"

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

inline std::string Trailer(const std::string& bytes) { return bytes.substr(bytes.size() - kTrailerSize); }

// The stub of the tests: a small ELF program with three icon images, ending in 100 zero bytes.
std::vector<uint8_t> TestStub();

}  // namespace kovi::test
