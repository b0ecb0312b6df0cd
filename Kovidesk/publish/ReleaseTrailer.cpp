/*
 * Builds the fixed-size block that closes a published magazine: numbers through StoreInt32, texts
 * as raw bytes without a terminator, each at its own offset.
 */
#include "Kovidesk/publish/ReleaseTrailer.h"

#include <cstdio>
#include <cstring>

namespace kovi {

std::string FormatReleaseIdentifier(const platform::Guid& g) {
  char text[kIdentifierLength + 1];
  // Zero padding keeps the length constant: data1 0x1A, data2 0xAB and data3 0xCD begin the text
  // "0000001A00AB00cd", and data4 adds 16 digits.
  std::snprintf(text, sizeof text, "%08X%04X%04x%02X%02X%02X%02X%02X%02X%02X%02X",
                static_cast<unsigned>(g.data1), static_cast<unsigned>(g.data2),
                static_cast<unsigned>(g.data3), g.data4[0], g.data4[1], g.data4[2], g.data4[3],
                g.data4[4], g.data4[5], g.data4[6], g.data4[7]);
  return std::string(text, kIdentifierLength);
}

std::array<uint8_t, kTrailerSize> BuildTrailer(int32_t directoryOffset,
                                               const platform::Guid& guid) {
  // Zeroed first, so bytes that no field covers stay zero.
  std::array<uint8_t, kTrailerSize> out{};
  StoreInt32(out.data() + kTrailerDirectoryOffset, directoryOffset);
  StoreInt32(out.data() + kTrailerFormat, kFormatValue);
  StoreInt32(out.data() + kTrailerMarker, kMarkerValue);
  // The copy checks no bounds: offset plus length must stay within kTrailerSize.
  std::memcpy(out.data() + kTrailerBrand, kBrandTag.data(), kBrandTag.size());
  std::string identifier = FormatReleaseIdentifier(guid);
  std::memcpy(out.data() + kTrailerIdentifier, identifier.data(), kIdentifierLength);
  std::memcpy(out.data() + kTrailerVersion, kCompilerVersion.data(), kCompilerVersion.size());
  return out;
}

}  // namespace kovi
