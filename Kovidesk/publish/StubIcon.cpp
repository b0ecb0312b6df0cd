/*
 * Replaces icon images inside a copy of the stub held in memory, then writes that copy out. Images
 * are overwritten where they lie, so no offset in the stub changes and each new image must fit the
 * old one's space.
 */
#include "Kovidesk/publish/StubIcon.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/MappedFile.h"
#include "platform/ResourceSection.h"

namespace kovi {

using platform::ReadU16;
using platform::ReadU32;

std::vector<IcoImage> ReadIcoImages(std::span<const uint8_t> ico) {
  // An icon file opens with three 16-bit values: zero, the type 1 for icons, and the image count.
  if (ico.size() < 6 || ReadU16(ico.data()) != 0 || ReadU16(ico.data() + 2) != 1) return {};
  size_t count = ReadU16(ico.data() + 4);
  // Each directory entry takes 16 bytes, so 3 images need at least 6 + 48 = 54 bytes.
  if (count == 0 || 6 + count * 16 > ico.size()) return {};
  std::vector<IcoImage> images;
  images.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* entry = ico.data() + 6 + i * 16;
    uint32_t size = ReadU32(entry + 8);
    uint32_t offset = ReadU32(entry + 12);
    // Subtracting after the offset check cannot go below zero, whereas adding two 32-bit values
    // could wrap round and pass.
    if (offset > ico.size() || size > ico.size() - offset) return {};
    images.push_back({offset, size});
  }
  return images;
}

ReleaseResult ReplaceStubIcons(std::vector<uint8_t>& stub, std::span<const uint8_t> ico) {
  auto section = platform::FindResourceSection(stub);
  if (!section) return ReleaseResult::Failure(ReleaseError::StubMalformed);
  auto icons = platform::ListResources(stub, *section, {platform::kResourceIcon, {}});
  if (!icons) return ReleaseResult::Failure(ReleaseError::StubMalformed);
  // Read before the first write, so every failure leaves the stub unchanged.
  std::vector<IcoImage> images = ReadIcoImages(ico);
  if (images.empty()) return ReleaseResult::Failure(ReleaseError::IconUnreadable);

  size_t current = 0;
  for (const auto& icon : *icons) {
    const IcoImage& image = images[current];
    // A larger image would overwrite whatever follows the old one.
    if (image.size > icon.size) break;
    // The size is the second 32-bit field of a resource data entry, stored lowest byte first.
    uint8_t* sizeField = stub.data() + icon.dataEntryOffset + 4;
    for (int i = 0; i < 4; ++i) sizeField[i] = static_cast<uint8_t>(image.size >> (8 * i));
    std::memcpy(stub.data() + icon.dataOffset, ico.data() + image.offset, image.size);
    // The last image repeats: with 2 images and 4 icons, the icons receive images 1, 2, 2, 2.
    if (current + 1 < images.size()) ++current;
  }
  return ReleaseResult::Success();
}

ReleaseResult CopyStubWithIcon(const std::string& stubPath, const std::string& outputPath,
                               const std::string& iconPath) {
  std::ifstream in(stubPath, std::ios::binary);
  if (!in) return ReleaseResult::Failure(ReleaseError::StubMissing, stubPath);
  std::vector<uint8_t> stub((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return ReleaseResult::Failure(ReleaseError::StubMissing, stubPath);

  platform::MappedFile icon;
  if (!icon.Open(iconPath)) return ReleaseResult::Failure(ReleaseError::IconUnreadable, iconPath);
  // The bytes belong to the mapping, so it is closed only after the replacement.
  ReleaseResult replaced = ReplaceStubIcons(stub, icon.Bytes());
  icon.Close();
  if (!replaced.Ok()) {
    // ReplaceStubIcons knows no paths, so the file at fault is named here.
    replaced.detail = replaced.error == ReleaseError::IconUnreadable ? iconPath : stubPath;
    return replaced;
  }

  std::ofstream out(outputPath, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(stub.data()), static_cast<std::streamsize>(stub.size()));
  // Closing flushes the buffer, so the test after it also catches a late write error.
  out.close();
  if (!out) return ReleaseResult::Failure(ReleaseError::WriteFailed, outputPath);
  return ReleaseResult::Success();
}

}  // namespace kovi
