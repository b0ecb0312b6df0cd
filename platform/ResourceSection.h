// The resources of an executable: a section named ".rsrc" laid out as a Win32 resource
// directory (type, name and language levels). Windows executables (PE) carry it as the format
// defines; our ELF programs carry the same bytes in an ELF section of that name, with the data
// addresses of its entries counted from the start of the section.
//
// Everything here reads untrusted bytes: every offset is checked against the section and the
// file, and a structure that points outside them is reported as malformed, never read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kovi::platform {

inline constexpr uint32_t kResourceIcon = 3;        // RT_ICON: one icon image
inline constexpr uint32_t kResourceGroupIcon = 14;  // RT_GROUP_ICON: the images of one icon

struct ResourceSection {
  size_t fileOffset = 0;        // first byte of the section in the file
  size_t size = 0;              // bytes of the section present in the file
  uint32_t virtualAddress = 0;  // what the data addresses count from (0 in our ELF programs)
};

// A type or a name: a number, or (when name is not empty) a text of ASCII letters.
struct ResourceKey {
  uint32_t id = 0;
  std::string name;
  bool operator==(const ResourceKey&) const = default;
};

// One resource of a type: its name, and where its data entry and its data lie in the file.
struct ResourceItem {
  ResourceKey name;
  size_t dataEntryOffset = 0;  // the 16-byte data entry: data address at +0, size at +4
  size_t dataOffset = 0;
  uint32_t size = 0;
};

// The ".rsrc" section of a PE or ELF (32- or 64-bit, little-endian) image; nothing when the image
// is neither, is malformed, or has no such section.
std::optional<ResourceSection> FindResourceSection(std::span<const uint8_t> image);

// Where an ELF image (32- or 64-bit, little-endian) ends by its own headers: the last byte of its
// program segments, sections and section header table. Anything behind it was appended. Nothing
// when the image is no such ELF or its headers point outside it.
std::optional<size_t> ElfImageEnd(std::span<const uint8_t> image);

// The resources of one type in directory order. For each name the first language is taken;
// names that hold no language directory are skipped. Nothing when the directory is malformed:
// an entry, a directory or a resource's data lies outside the section. A type that is not
// present gives an empty list.
std::optional<std::vector<ResourceItem>> ListResources(std::span<const uint8_t> image,
                                                       const ResourceSection& section,
                                                       const ResourceKey& type);

// The data of one resource of image, or nothing.
std::optional<std::span<const uint8_t>> FindResource(std::span<const uint8_t> image,
                                                     const ResourceKey& type,
                                                     const ResourceKey& name);

// The icon group `groupId` of image rebuilt as an ".ico" file (its images in group order);
// empty when the group or one of its images is missing or malformed.
std::vector<uint8_t> ExtractIconFile(std::span<const uint8_t> image, uint32_t groupId);

// Little-endian reads for callers that have already checked the bounds.
inline uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline uint32_t ReadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
inline uint64_t ReadU64(const uint8_t* p) {
  return static_cast<uint64_t>(ReadU32(p)) | static_cast<uint64_t>(ReadU32(p + 4)) << 32;
}

}  // namespace kovi::platform
