// The trailer that closes a published magazine, and the release identifier it carries.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "format/MagazineFormat.h"
#include "platform/Guid.h"

namespace kovi {

// The release identifier: the GUID's first 32-bit part, its two 16-bit parts and its eight final
// bytes as hexadecimal digits; the second 16-bit part in lower case, all else in upper case.
std::string FormatReleaseIdentifier(const platform::Guid& guid);
// The 100-byte trailer for a directory at directoryOffset.
std::array<uint8_t, kTrailerSize> BuildTrailer(int32_t directoryOffset, const platform::Guid& guid);

}  // namespace kovi
