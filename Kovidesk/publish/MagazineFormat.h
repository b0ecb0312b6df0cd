// Byte layout of a published magazine: the player stub, the appended files back to back, a
// directory of 264-byte entries and a 100-byte trailer. All integers little-endian, 32-bit.
#pragma once

#include <array>
#include <cstdint>

namespace kovi {

inline constexpr int kDirectoryEntrySize = 264;
inline constexpr int kEntryNameSize = 256;
inline constexpr int kTrailerSize = 100;

struct DirectoryEntry {
  int32_t size = 0;
  int32_t offset = 0;
  std::array<char, kEntryNameSize> name{};  // "/"-separated relative path, zero-terminated
};
static_assert(sizeof(DirectoryEntry) == kDirectoryEntrySize);

}  // namespace kovi
