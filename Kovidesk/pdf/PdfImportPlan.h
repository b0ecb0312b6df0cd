// Which magazine pages a PDF becomes: the choices of the import, the PDF pages (or halves of
// them) in order, and where each lands on a magazine page.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Kovidesk/pdf/PdfRect.h"

namespace kovi {

enum class PdfPlacement {
  NewMagazine,  // the magazine's pages are replaced; first page the cover, last the back cover
  AfterPage,    // inserted as pages after PdfImportOptions::afterPage
};

struct PdfImportOptions {
  PdfPlacement placement = PdfPlacement::NewMagazine;
  std::string afterPage = "coverPage";  // a page reference, for AfterPage
  bool allInner = false;  // NewMagazine: every PDF page an inner page, the covers left empty
  int firstPage = 1;      // from 1, inclusive
  int lastPage = 0;       // inclusive; 0: the document's last
  bool spreads = false;   // a page wider than tall is two magazine pages, split in halves
  std::string password;
};

// "A-B", "A-", "-B" or "A" (pages from 1); nothing for anything else.
std::optional<std::pair<int, int>> ParsePageRange(const std::string& text);
// What is wrong with a typed page range for a document of pageCount pages, in the author's
// language; empty when it holds a page of the document (an empty range holds every page). A range
// running past the last page is not wrong: the pages up to the last are taken.
std::string PageRangeProblem(const std::string& text, int pageCount);

enum class PageHalf { Whole, Left, Right };

struct PdfSlice {
  int pdfPage = 0;  // from 0
  PageHalf half = PageHalf::Whole;
};

struct PdfPageSize {
  double width = 0;
  double height = 0;
};

// The slices of pages firstPage..lastPage in reading order; empty, with problem set, when the
// range holds no page of the document.
std::vector<PdfSlice> PlanSlices(const PdfImportOptions& options,
                                 const std::vector<PdfPageSize>& pages, std::string& problem);

// Where a slice lands on a magazine page: the slice's part of the PDF page fitted into the page
// with its aspect kept and centred.
struct SliceTransform {
  double sourceX = 0;  // left edge of the slice on the PDF page, points
  double sourceWidth = 0, sourceHeight = 0;
  double scale = 1;                 // page pixels per point
  double offsetX = 0, offsetY = 0;  // page pixels

  PdfRect ToPage(const PdfRect& r) const {
    return {(r.x - sourceX) * scale + offsetX, r.y * scale + offsetY, r.width * scale,
            r.height * scale};
  }
};

// The page size of a new magazine made of these slices: the shape most of its inner pages have
// (the covers left out unless every page is inner), at the area of the page size it had.
PdfPageSize NewMagazinePageSize(const std::vector<PdfSlice>& slices,
                                const std::vector<PdfPageSize>& pages, bool allInner,
                                PdfPageSize current);

SliceTransform FitSlice(const PdfPageSize& page, PageHalf half, double pageWidth,
                        double pageHeight);

// How many workers draw the pages of a document of documentPages pages: one a processor, as many
// as a memory budget holds (a quarter of the machine's memory, at most 1 GiB; 0: not known,
// 1 GiB) after the import's own 32 MiB; at least one. A worker takes about 8 bytes a pixel of its
// pictures, 4 MiB for its copy of the document and 3 KiB a page of the document (poppler keeps
// what it has read of the page tree up to the last page it gave).
unsigned WorkerCount(unsigned processors, int pictureWidth, int pictureHeight, int documentPages,
                     uint64_t physicalMemory);

// The workers an import runs: those asked for (0: chosen, WorkerCount's), but no more than the
// processors it may run on (0: not known), since a worker that cannot run only holds its copy of
// the document and its picture, nor than the slices to draw; at least one.
unsigned WorkersToRun(int requested, unsigned chosen, unsigned processors, size_t slices);

// A page of absurd size (nothing, not a number, or one side thousands of times the other) is
// not drawn.
bool IsDrawablePageSize(const PdfPageSize& page);

}  // namespace kovi
