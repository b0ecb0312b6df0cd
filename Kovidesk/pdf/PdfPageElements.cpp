/*
 * Sorts a PDF page's text runs and links onto one slice and converts their boxes, and the font
 * sizes, to page pixels. Whatever crosses the edge of a slice is kept whole or left out, never
 * cut.
 */
#include "Kovidesk/pdf/PdfPageElements.h"

namespace kovi {

namespace {

// The right edge is excluded: on a page 1200 wide split in halves, a centre at 600 belongs to the
// right half only.
bool CentreOnSlice(const PdfRect& r, const SliceTransform& t) {
  double cx = r.x + r.width / 2, cy = r.y + r.height / 2;
  return cx >= t.sourceX && cx < t.sourceX + t.sourceWidth && cy >= 0 && cy < t.sourceHeight;
}

}  // namespace

void PlaceOnPage(const std::vector<PdfTextRun>& runs, const std::vector<PdfLink>& links,
                 const SliceTransform& transform, SlicePage& page) {
  for (const PdfTextRun& run : runs) {
    if (!CentreOnSlice(run.box, transform)) continue;
    PdfTextRun placed = run;
    placed.box = transform.ToPage(run.box);
    placed.fontSize = run.fontSize * transform.scale;
    page.texts.push_back(std::move(placed));
  }
  for (const PdfLink& link : links) {
    if (!CentreOnSlice(link.box, transform)) continue;
    PdfLink placed = link;
    placed.box = transform.ToPage(link.box);
    page.links.push_back(std::move(placed));
  }
}

}  // namespace kovi
