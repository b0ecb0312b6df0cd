#include "platform/ResourceSection.h"

#include <algorithm>
#include <cstring>

namespace kovi::platform {

namespace {

// The top bit marks a name string in an entry's first word and a subdirectory in its second; when
// it is set, the other 31 bits are an offset from the section start.
constexpr uint32_t kSubdirectory = 0x80000000u;
constexpr size_t kDirectoryHeader = 16;
constexpr size_t kDirectoryEntry = 8;
constexpr size_t kDataEntry = 16;

// Subtracting instead of adding keeps large values from wrapping: offset 90, length 20 and total
// 100 compare 20 with 10 and fail.
bool Fits(size_t offset, size_t length, size_t total) {
  return offset <= total && length <= total - offset;
}

std::optional<ResourceSection> FindInPe(std::span<const uint8_t> image) {
  const size_t size = image.size();
  const uint8_t* p = image.data();
  if (!Fits(0x3C, 4, size)) return std::nullopt;
  // The word at 0x3C holds the offset of the PE signature; the 24 bytes required there are the
  // signature and the 20-byte file header.
  size_t pe = ReadU32(p + 0x3C);
  if (!Fits(pe, 24, size) || std::memcmp(p + pe, "PE\0\0", 4) != 0) return std::nullopt;
  size_t count = ReadU16(p + pe + 6);
  size_t optionalHeader = ReadU16(p + pe + 20);
  // The section table follows the optional header, whose size is read from the file because it
  // differs between 32-bit and 64-bit images.
  size_t table = pe + 24 + optionalHeader;
  if (!Fits(table, count * 40, size)) return std::nullopt;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* header = p + table + i * 40;
    if (std::memcmp(header, ".rsrc\0", 6) != 0) continue;
    ResourceSection section;
    section.virtualAddress = ReadU32(header + 12);
    // This is the size of the data in the file, not the virtual size at +8, so it can be checked
    // against the image.
    section.size = ReadU32(header + 16);
    section.fileOffset = ReadU32(header + 20);
    if (!Fits(section.fileOffset, section.size, size)) return std::nullopt;
    return section;
  }
  return std::nullopt;
}

std::optional<ResourceSection> FindInElf(std::span<const uint8_t> image) {
  const size_t size = image.size();
  const uint8_t* p = image.data();
  if (size < 0x34 || p[5] != 1) return std::nullopt;  // little-endian only
  const bool wide = p[4] == 2;
  if (!wide && p[4] != 1) return std::nullopt;
  if (wide && size < 0x40) return std::nullopt;
  uint64_t tableOffset = wide ? ReadU64(p + 0x28) : ReadU32(p + 0x20);
  size_t entrySize = ReadU16(p + (wide ? 0x3A : 0x2E));
  size_t count = ReadU16(p + (wide ? 0x3C : 0x30));
  size_t namesIndex = ReadU16(p + (wide ? 0x3E : 0x32));
  const size_t minimumEntry = wide ? 0x40 : 0x28;
  if (entrySize < minimumEntry || namesIndex >= count || tableOffset > size ||
      !Fits(static_cast<size_t>(tableOffset), count * entrySize, size))
    return std::nullopt;
  auto header = [&](size_t i) { return p + tableOffset + i * entrySize; };
  auto offsetOf = [&](const uint8_t* h) -> uint64_t {
    return wide ? ReadU64(h + 0x18) : ReadU32(h + 0x10);
  };
  auto sizeOf = [&](const uint8_t* h) -> uint64_t {
    return wide ? ReadU64(h + 0x20) : ReadU32(h + 0x14);
  };
  constexpr uint32_t kNoBits = 8;

  const uint8_t* names = header(namesIndex);
  uint64_t namesOffset = offsetOf(names);
  uint64_t namesSize = sizeOf(names);
  if (namesOffset > size || namesSize > size - namesOffset) return std::nullopt;
  static constexpr char kName[] = ".rsrc";
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* h = header(i);
    uint32_t nameAt = ReadU32(h);
    if (!Fits(nameAt, sizeof kName, namesSize)) continue;
    if (std::memcmp(p + namesOffset + nameAt, kName, sizeof kName) != 0) continue;
    if (ReadU32(h + 4) == kNoBits) return std::nullopt;
    uint64_t offset = offsetOf(h);
    uint64_t length = sizeOf(h);
    if (offset > size || length > size - offset) return std::nullopt;
    return ResourceSection{static_cast<size_t>(offset), static_cast<size_t>(length), 0};
  }
  return std::nullopt;
}

std::optional<size_t> ElfEnd(std::span<const uint8_t> image) {
  const size_t size = image.size();
  const uint8_t* p = image.data();
  if (size < 0x34 ||
      std::memcmp(p,
                  "\x7F"
                  "ELF",
                  4) != 0 ||
      p[5] != 1)
    return std::nullopt;
  const bool wide = p[4] == 2;
  if ((!wide && p[4] != 1) || (wide && size < 0x40)) return std::nullopt;
  const uint64_t programs = wide ? ReadU64(p + 0x20) : ReadU32(p + 0x1C);
  const uint64_t sections = wide ? ReadU64(p + 0x28) : ReadU32(p + 0x20);
  const size_t programSize = ReadU16(p + (wide ? 0x36 : 0x2A));
  const size_t programCount = ReadU16(p + (wide ? 0x38 : 0x2C));
  const size_t sectionSize = ReadU16(p + (wide ? 0x3A : 0x2E));
  const size_t sectionCount = ReadU16(p + (wide ? 0x3C : 0x30));
  if (programs > size || !Fits(static_cast<size_t>(programs), programCount * programSize, size) ||
      sections > size || !Fits(static_cast<size_t>(sections), sectionCount * sectionSize, size) ||
      (programCount > 0 && programSize < (wide ? 0x38u : 0x20u)) ||
      (sectionCount > 0 && sectionSize < (wide ? 0x40u : 0x28u)))
    return std::nullopt;
  uint64_t end = std::max<uint64_t>({wide ? 0x40u : 0x34u, programs + programCount * programSize,
                                     sections + sectionCount * sectionSize});
  auto reach = [&](uint64_t offset, uint64_t length) {
    if (offset > size || length > size - offset) return false;
    end = std::max(end, offset + length);
    return true;
  };
  for (size_t i = 0; i < programCount; ++i) {
    const uint8_t* h = p + programs + i * programSize;
    if (!reach(wide ? ReadU64(h + 0x08) : ReadU32(h + 0x04),
               wide ? ReadU64(h + 0x20) : ReadU32(h + 0x10)))
      return std::nullopt;
  }
  constexpr uint32_t kNoBits = 8;
  for (size_t i = 0; i < sectionCount; ++i) {
    const uint8_t* h = p + sections + i * sectionSize;
    if (ReadU32(h + 4) == kNoBits) continue;
    if (!reach(wide ? ReadU64(h + 0x18) : ReadU32(h + 0x10),
               wide ? ReadU64(h + 0x20) : ReadU32(h + 0x14)))
      return std::nullopt;
  }
  return static_cast<size_t>(end);
}

// A directory inside the section: its entries, checked to lie inside the section.
struct Directory {
  const uint8_t* entries = nullptr;
  size_t count = 0;
};

std::optional<Directory> OpenDirectory(std::span<const uint8_t> sectionBytes, size_t at) {
  if (!Fits(at, kDirectoryHeader, sectionBytes.size())) return std::nullopt;
  const uint8_t* d = sectionBytes.data() + at;
  size_t count = static_cast<size_t>(ReadU16(d + 12)) + ReadU16(d + 14);
  if (!Fits(at + kDirectoryHeader, count * kDirectoryEntry, sectionBytes.size()))
    return std::nullopt;
  return Directory{d + kDirectoryHeader, count};
}

// The key of a directory entry; nothing when a name string lies outside the section.
std::optional<ResourceKey> KeyOf(std::span<const uint8_t> sectionBytes, const uint8_t* entry) {
  uint32_t value = ReadU32(entry);
  if ((value & kSubdirectory) == 0) return ResourceKey{value, {}};
  size_t at = value & ~kSubdirectory;
  if (!Fits(at, 2, sectionBytes.size())) return std::nullopt;
  // The string begins with its length in 16-bit units, not bytes: a length of 3 takes 2 + 6 bytes.
  size_t length = ReadU16(sectionBytes.data() + at);
  if (!Fits(at + 2, length * 2, sectionBytes.size())) return std::nullopt;
  ResourceKey key;
  for (size_t i = 0; i < length; ++i) {
    uint16_t unit = ReadU16(sectionBytes.data() + at + 2 + i * 2);
    key.name += unit < 0x80 ? static_cast<char>(unit) : '?';
  }
  if (key.name.empty()) key.name = "?";  // an empty name never equals a numbered key
  return key;
}

}  // namespace

std::optional<size_t> ElfImageEnd(std::span<const uint8_t> image) { return ElfEnd(image); }

std::optional<ResourceSection> FindResourceSection(std::span<const uint8_t> image) {
  if (image.size() >= 4 && std::memcmp(image.data(),
                                       "\x7F"
                                       "ELF",
                                       4) == 0)
    return FindInElf(image);
  if (image.size() >= 2 && image[0] == 'M' && image[1] == 'Z') return FindInPe(image);
  return std::nullopt;
}

std::optional<std::vector<ResourceItem>> ListResources(std::span<const uint8_t> image,
                                                       const ResourceSection& section,
                                                       const ResourceKey& type) {
  if (!Fits(section.fileOffset, section.size, image.size())) return std::nullopt;
  std::span<const uint8_t> bytes = image.subspan(section.fileOffset, section.size);
  std::vector<ResourceItem> items;
  auto root = OpenDirectory(bytes, 0);
  if (!root) return std::nullopt;
  for (size_t t = 0; t < root->count; ++t) {
    const uint8_t* typeEntry = root->entries + t * kDirectoryEntry;
    auto typeKey = KeyOf(bytes, typeEntry);
    if (!typeKey) return std::nullopt;
    uint32_t typeTarget = ReadU32(typeEntry + 4);
    if (!(*typeKey == type) || (typeTarget & kSubdirectory) == 0) continue;
    auto names = OpenDirectory(bytes, typeTarget & ~kSubdirectory);
    if (!names) return std::nullopt;
    for (size_t n = 0; n < names->count; ++n) {
      const uint8_t* nameEntry = names->entries + n * kDirectoryEntry;
      uint32_t nameTarget = ReadU32(nameEntry + 4);
      if ((nameTarget & kSubdirectory) == 0) continue;  // no language directory
      auto nameKey = KeyOf(bytes, nameEntry);
      if (!nameKey) return std::nullopt;
      auto languages = OpenDirectory(bytes, nameTarget & ~kSubdirectory);
      if (!languages) return std::nullopt;
      if (languages->count == 0) continue;
      uint32_t dataAt = ReadU32(languages->entries + 4);
      if ((dataAt & kSubdirectory) != 0 || !Fits(dataAt, kDataEntry, bytes.size()))
        return std::nullopt;
      const uint8_t* data = bytes.data() + dataAt;
      uint32_t address = ReadU32(data);
      uint32_t length = ReadU32(data + 4);
      if (address < section.virtualAddress) return std::nullopt;
      size_t relative = address - section.virtualAddress;
      if (!Fits(relative, length, bytes.size())) return std::nullopt;
      items.push_back(
          {*nameKey, section.fileOffset + dataAt, section.fileOffset + relative, length});
    }
    break;  // one directory per type
  }
  return items;
}

std::optional<std::span<const uint8_t>> FindResource(std::span<const uint8_t> image,
                                                     const ResourceKey& type,
                                                     const ResourceKey& name) {
  auto section = FindResourceSection(image);
  if (!section) return std::nullopt;
  auto items = ListResources(image, *section, type);
  if (!items) return std::nullopt;
  for (const auto& item : *items)
    if (item.name == name) return image.subspan(item.dataOffset, item.size);
  return std::nullopt;
}

// A group is a 6-byte header with 14-byte entries that refer to images by id; an icon file has the
// same header but 16-byte entries that hold a file offset instead. The images are appended in
// entry order, and one missing image makes the whole result empty.
std::vector<uint8_t> ExtractIconFile(std::span<const uint8_t> image, uint32_t groupId) {
  auto section = FindResourceSection(image);
  if (!section) return {};
  auto groups = ListResources(image, *section, ResourceKey{kResourceGroupIcon, {}});
  auto icons = ListResources(image, *section, ResourceKey{kResourceIcon, {}});
  if (!groups || !icons) return {};
  const ResourceItem* group = nullptr;
  for (const auto& item : *groups)
    if (item.name == ResourceKey{groupId, {}}) group = &item;
  if (group == nullptr || group->size < 6) return {};
  const uint8_t* g = image.data() + group->dataOffset;
  size_t count = ReadU16(g + 4);
  if (count == 0 || 6 + count * 14 > group->size) return {};

  // Space for all entries is reserved before the first image: 3 images give 6 + 48 = 54, so the
  // first one starts at offset 54.
  std::vector<uint8_t> out(6 + count * 16);
  std::memcpy(out.data(), g, 6);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* entry = g + 6 + i * 14;
    uint32_t id = ReadU16(entry + 12);
    const ResourceItem* icon = nullptr;
    for (const auto& item : *icons)
      if (item.name == ResourceKey{id, {}}) icon = &item;
    if (icon == nullptr) return {};
    // Computed anew on each pass, because the insert below may move the vector's storage.
    uint8_t* dir = out.data() + 6 + i * 16;
    std::memcpy(dir, entry, 8);  // width, height, colours, reserved, planes, bit count
    uint32_t offset = static_cast<uint32_t>(out.size());
    // The size comes from the image's own data entry, not from the group, and the offset is the
    // output's length before this image is added; both are stored lowest byte first.
    for (int b = 0; b < 4; ++b) {
      dir[8 + b] = static_cast<uint8_t>(icon->size >> (8 * b));
      dir[12 + b] = static_cast<uint8_t>(offset >> (8 * b));
    }
    out.insert(out.end(), image.begin() + static_cast<ptrdiff_t>(icon->dataOffset),
               image.begin() + static_cast<ptrdiff_t>(icon->dataOffset + icon->size));
  }
  return out;
}

}  // namespace kovi::platform
