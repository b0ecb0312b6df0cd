// Draws one slice of a PDF page as a picture: the slice fitted into the picture with its aspect
// kept, centred, and the picture's margins filled with the page's own colour.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Kovidesk/pdf/PdfImportPlan.h"

typedef struct _PopplerPage PopplerPage;

namespace kovi {

// A picture is never larger than this many pixels, whatever the magazine's page size asks for.
inline constexpr int64_t kMaxPicturePixels = 4096LL * 4096LL;

struct PagePicture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // 0x??rrggbb (the top byte unused), rows of width, top first
  std::string pageColour;        // "#rrggbb": the colour most of the page's edge has
};

// The picture's size for a magazine page of pageWidth x pageHeight page pixels: twice that,
// scaled down to kMaxPicturePixels.
void PictureSize(double pageWidth, double pageHeight, int& width, int& height);

// Draws slice (placed by transform, in page pixels) of page into a width x height picture, whose
// pixels take the room of buffer.
PagePicture DrawSlice(PopplerPage* page, const SliceTransform& transform, double pageWidth,
                      int width, int height, std::vector<uint32_t> buffer = {});

}  // namespace kovi
