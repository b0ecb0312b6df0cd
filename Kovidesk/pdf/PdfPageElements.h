// What one slice of a PDF page puts on its magazine page: the picture, the page colour, its text
// runs and its links, placed in page pixels.
#pragma once

#include <string>
#include <vector>

#include "Kovidesk/pdf/PdfImportPlan.h"
#include "Kovidesk/pdf/PdfPageLinks.h"
#include "Kovidesk/pdf/PdfPageText.h"

namespace kovi {

struct SlicePage {
  std::string picture;            // library path, "pictureLib\\NAME.jpg"
  std::string bgColour;           // "#rrggbb"
  std::vector<PdfTextRun> texts;  // boxes and sizes in page pixels
  std::vector<PdfLink> links;     // boxes in page pixels; targets still PDF pages
};

// Keeps the runs whose centre lies on the slice and the part of each link on it, and places them
// on the page.
void PlaceOnPage(const std::vector<PdfTextRun>& runs, const std::vector<PdfLink>& links,
                 const SliceTransform& transform, SlicePage& page);

}  // namespace kovi
