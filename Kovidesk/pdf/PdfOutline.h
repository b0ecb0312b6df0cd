// The document's outline (its bookmarks), flattened in reading order.
#pragma once

#include <string>
#include <vector>

typedef struct _PopplerDocument PopplerDocument;

namespace kovi {

struct PdfOutlineEntry {
  std::string title;
  int page = -1;  // from 0
};

struct PdfOutline {
  std::vector<PdfOutlineEntry> entries;
  bool cut = false;  // deeper or longer than is read: the rest left out
};

// Entries that lead to no page of the document are left out, and so is an entry that says again
// what one before it said (an outline whose items lead back into each other); nested entries
// follow their parent.
PdfOutline ReadOutline(PopplerDocument* document);

}  // namespace kovi
