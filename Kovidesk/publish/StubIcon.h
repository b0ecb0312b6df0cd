// Writes a copy of the player stub whose program icon images are replaced by those of an ".ico"
// file. The stub may be a PE image or one of our ELF programs; both carry a ".rsrc" section in
// the resource-directory layout.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "Kovidesk/publish/ReleaseResult.h"

namespace kovi {

// One image of an ".ico" file, checked to lie inside the file.
struct IcoImage {
  size_t offset = 0;
  uint32_t size = 0;
};

// The images of an ".ico" file in file order; empty when it is not a well-formed icon file (no
// images, a directory or an image outside the file).
std::vector<IcoImage> ReadIcoImages(std::span<const uint8_t> ico);

// Replaces the icon images of stub in place, in resource order: each icon receives the current
// image of the icon file if that image is no larger than the icon's data, the current image
// moving on to the next while there is one. The first icon whose data is too small ends the
// replacement. Returns StubMalformed when the stub has no readable resource section and
// IconUnreadable when the icon file is not well formed; stub is then unchanged.
ReleaseResult ReplaceStubIcons(std::vector<uint8_t>& stub, std::span<const uint8_t> ico);

// Reads the stub, replaces its icons from the icon file and writes the result to outputPath
// (created or replaced). Nothing is written unless the replacement succeeded.
ReleaseResult CopyStubWithIcon(const std::string& stubPath, const std::string& outputPath,
                               const std::string& iconPath);

}  // namespace kovi
