// Writes a page picture to a file: JPEG for photographic pages; for a page of at most 256 colours
// (flat colour and text) whichever of a PNG with a palette and JPEG is smaller.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Kovidesk/pdf/PageRaster.h"

namespace kovi {

// Room the encoding works in, kept from one picture to the next.
struct PictureScratch {
  std::vector<uint8_t> pixels;  // each pixel's place in the palette, then its RGB for JPEG
  std::vector<uint8_t> png;
};

// Writes the picture as folder + stem + ".jpg" or ".png", under a temporary name first and
// renamed into place when whole. Returns the file name written (without folder), or empty when
// nothing could be written.
std::string WritePagePicture(const PagePicture& picture, const std::string& folder,
                             const std::string& stem, PictureScratch& scratch);
std::string WritePagePicture(const PagePicture& picture, const std::string& folder,
                             const std::string& stem);

}  // namespace kovi
