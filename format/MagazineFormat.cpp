/*
 * Recognises a player with nothing appended, and builds directory entries and lays them out as the
 * bytes a magazine stores.
 */
#include "format/MagazineFormat.h"

#include <algorithm>
#include <cstring>

#include "platform/ResourceSection.h"

namespace kovi {

bool IsBarePlayer(std::span<const uint8_t> file) {
  // Shorter input must stop here: last() needs at least 100 bytes, and the size subtraction below
  // would wrap.
  if (file.size() < static_cast<size_t>(kTrailerSize)) return false;
  const auto tail = file.last(kTrailerSize);
  std::optional<size_t> image = platform::ElfImageEnd(file);
  return std::all_of(tail.begin(), tail.end(), [](uint8_t b) { return b == 0; }) && image &&
         *image == file.size() - kTrailerSize && platform::FindResourceSection(file);
}

DirectoryEntry MakeDirectoryEntry(int32_t size, int32_t offset, std::string_view name) {
  DirectoryEntry entry;
  entry.size = size;
  entry.offset = offset;
  // A 300-byte name is cut to 255 bytes, so the entry's last byte stays zero and ends the name.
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
