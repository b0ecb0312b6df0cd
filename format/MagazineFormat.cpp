/*
 * Builds directory entries in memory and turns them into the 264 bytes a magazine stores, integers
 * first, then the zero-padded name.
 */
#include "format/MagazineFormat.h"

#include <cstring>

namespace kovi {

DirectoryEntry MakeDirectoryEntry(int32_t size, int32_t offset, std::string_view name) {
  DirectoryEntry entry;
  entry.size = size;
  entry.offset = offset;
  // Stops at 255 bytes, so the zeroed field keeps its terminating zero.
  size_t length = std::min<size_t>(name.size(), kMaxEntryNameLength);
  std::memcpy(entry.name.data(), name.data(), length);
  return entry;
}

std::array<uint8_t, kDirectoryEntrySize> EncodeDirectoryEntry(const DirectoryEntry& entry) {
  std::array<uint8_t, kDirectoryEntrySize> out{};
  StoreInt32(out.data(), entry.size);
  StoreInt32(out.data() + 4, entry.offset);
  std::memcpy(out.data() + 8, entry.name.data(), kEntryNameSize);
  return out;
}

}  // namespace kovi
