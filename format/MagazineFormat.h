// Byte layout of a published magazine: the player stub, the appended files back to back, a
// directory of 264-byte entries and a 100-byte trailer. All integers little-endian, 32-bit.
// The player reads the same layout: it uses the constants and the inline readers only, so it
// needs no library of the maker.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kovi {

inline constexpr int kDirectoryEntrySize = 264;
inline constexpr int kEntryNameSize = 256;
inline constexpr int kTrailerSize = 100;
// The longest name: its terminating zero must still fit in the field.
inline constexpr int kMaxEntryNameLength = kEntryNameSize - 1;

// Trailer fields.
inline constexpr int kTrailerDirectoryOffset = 0;
inline constexpr int kTrailerFormat = 4;       // the value 2
inline constexpr int kTrailerMarker = 8;       // the value -1
inline constexpr int kTrailerBrand = 12;       // "Zentra", 6 bytes
inline constexpr int kTrailerIdentifier = 18;  // 32 hexadecimal digits
inline constexpr int kTrailerVersion = 50;     // 33 bytes
inline constexpr int kTrailerPadding = 83;     // 17 zero bytes
inline constexpr int32_t kFormatValue = 2;
inline constexpr int32_t kMarkerValue = -1;
inline constexpr std::string_view kBrandTag = "Zentra";
inline constexpr std::string_view kCompilerVersion = "kovi-magazine-compiler-version1.0";
inline constexpr int kIdentifierLength = 32;

struct DirectoryEntry {
  int32_t size = 0;
  int32_t offset = 0;
  std::array<char, kEntryNameSize> name{};  // "/"-separated relative path, zero-terminated
};
static_assert(sizeof(DirectoryEntry) == kDirectoryEntrySize);

// A zeroed entry with size, offset and name (at most kMaxEntryNameLength bytes; longer names are
// refused before an entry is made).
DirectoryEntry MakeDirectoryEntry(int32_t size, int32_t offset, std::string_view name);
// The entry's 264 bytes as they stand in the file.
std::array<uint8_t, kDirectoryEntrySize> EncodeDirectoryEntry(const DirectoryEntry& entry);

// The shipped player with nothing appended. A zero tail alone says nothing (a download cut short,
// or one preallocated and not yet written, ends in zeros too): the player is a program whose own
// headers end exactly where its 100 zero bytes begin, and which carries its resources.
bool IsBarePlayer(std::span<const uint8_t> file);

inline void StoreInt32(uint8_t* at, int32_t value) {
  uint32_t bits = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(bits >> (8 * i));
}
inline int32_t LoadInt32(const uint8_t* at) {
  return static_cast<int32_t>(static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
                              static_cast<uint32_t>(at[2]) << 16 |
                              static_cast<uint32_t>(at[3]) << 24);
}

}  // namespace kovi
