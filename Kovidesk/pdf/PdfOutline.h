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

// Entries that lead to no page of the document are left out; nested entries follow their parent.
std::vector<PdfOutlineEntry> ReadOutline(PopplerDocument* document);

}  // namespace kovi
