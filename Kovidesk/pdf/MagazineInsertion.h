// Puts the pages made from a PDF into a magazine description: as the whole magazine (cover, pages,
// back cover) or after one of its pages; links become hot spots to the pages they now stand on,
// the outline becomes the contents.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Kovidesk/pdf/PdfImportPlan.h"
#include "Kovidesk/pdf/PdfOutline.h"
#include "Kovidesk/pdf/PdfPageElements.h"
#include "protocol/MakerProtocol.h"

namespace kovi {

struct MagazinePageSize {
  double width = desc::kDefaultPageWidth;
  double height = desc::kDefaultPageHeight;
};

// The page size the description sets (its defaults when it sets none); nothing when the text is
// not a readable description.
std::optional<MagazinePageSize> ReadPageSize(std::string_view description);

struct PdfPagesToInsert {
  std::vector<PdfSlice> slices;
  std::vector<SlicePage> pages;  // one per slice
  std::vector<PdfOutlineEntry> outline;
  std::string title;
  std::optional<MagazinePageSize> pageSize;  // the magazine's new page size, when it changes
  // When set, each page's texts and links are read through it just before the page is written,
  // so that a long document's are never all held at once; false: they could not be read.
  std::function<bool(size_t slice, SlicePage& page)> readElements;
};

// Takes the written description piece by piece, in order; false when a piece could not be kept,
// which ends the writing.
using DescriptionSink = std::function<bool(std::string_view piece)>;

// Writes the description with the pages in into sink as it is made, so that a long document's is
// never held whole. False, with problem set, when the description cannot be read; false when sink
// refused a piece (whose owner knows why). An empty description is a new magazine. The pages' texts
// and links are let go as they go in, so that a long document is not held twice.
bool InsertPdfPages(std::string_view description, const PdfImportOptions& options,
                    PdfPagesToInsert&& input, const DescriptionSink& sink, std::string& problem);

}  // namespace kovi
