// Writes a page picture to a file: JPEG for photographic pages; for a page of at most 256 colours
// (flat colour and text) whichever of a PNG with a palette and JPEG is smaller.
#pragma once

#include <string>

#include "Kovidesk/pdf/PageRaster.h"

namespace kovi {

// Writes the picture as folder + stem + ".jpg" or ".png", under a temporary name first and
// renamed into place when whole. Returns the file name written (without folder), or empty when
// nothing could be written.
std::string WritePagePicture(const PagePicture& picture, const std::string& folder,
                             const std::string& stem);

}  // namespace kovi
