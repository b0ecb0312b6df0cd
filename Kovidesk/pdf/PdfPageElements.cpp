#include "Kovidesk/pdf/PdfPageElements.h"

#include <algorithm>

namespace kovi {

namespace {

// The right edge is excluded: on a page 1200 wide split in halves, a centre at 600 belongs to the
// right half only.
bool CentreOnSlice(const PdfRect& r, const SliceTransform& t) {
  double cx = r.x + r.width / 2, cy = r.y + r.height / 2;
  return cx >= t.sourceX && cx < t.sourceX + t.sourceWidth && cy >= 0 && cy < t.sourceHeight;
}

// The part of r on the slice; a link across the fold of a spread is kept on both halves, each
// with the part that lies on it.
bool ClipToSlice(const PdfRect& r, const SliceTransform& t, PdfRect& part) {
  double x1 = std::max(r.x, t.sourceX), x2 = std::min(r.x + r.width, t.sourceX + t.sourceWidth);
  double y1 = std::max(r.y, 0.0), y2 = std::min(r.y + r.height, t.sourceHeight);
  if (x2 - x1 <= 0 || y2 - y1 <= 0) return false;
  part = {x1, y1, x2 - x1, y2 - y1};
  return true;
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
    PdfRect part;
    if (!ClipToSlice(link.box, transform, part)) continue;
    PdfLink placed = link;
    placed.box = transform.ToPage(part);
    page.links.push_back(std::move(placed));
  }
}

}  // namespace kovi
