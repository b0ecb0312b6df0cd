// Smaller copies of a web site's large pictures, so that a browser can fetch the size it shows
// (srcset): a picture wider than twice the page gets copies as wide as the page and as twice the
// page, beside it, named "NAME.<width>w.<ext>".
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/MakerProtocol.h"

namespace kovi {

struct PictureWidth {
  int width = 0;
  std::string file;  // relative to the site, with "/"
};

struct PictureCopies {
  std::string picture;               // relative to the site, with "/"
  std::vector<PictureWidth> widths;  // the copies, narrowest first, then the picture itself
};

// The page width the description gives its pages (400 where it names none).
int DescriptionPageWidth(std::string_view description);

// Makes the copies of every JPEG and PNG of `pictures` (relative to site) that needs them. A file
// that cannot be read as a picture, or a copy that cannot be written, is left without copies.
std::vector<PictureCopies> MakePictureCopies(const std::string& site,
                                             const std::vector<std::string>& pictures,
                                             int pageWidth, const std::function<bool()>& cancelled);

// The script line that hands them to the web player: window.koviPictureSizes = {...};
std::string PictureSizesScript(const std::vector<PictureCopies>& copies,
                               const char* variable = webglobal::kKoviPictureSizes);

}  // namespace kovi
