// The text of a PDF page as runs: each line of text with one size and colour, at its place.
#pragma once

#include <string>
#include <vector>

#include "Kovidesk/pdf/PdfRect.h"

typedef struct _PopplerPage PopplerPage;

namespace kovi {

struct PdfTextRun {
  std::string text;  // UTF-8, without line breaks
  PdfRect box;       // the union of its characters' boxes
  double fontSize = 0;
  std::string colour;     // "#rrggbb"
  bool vertical = false;  // written top to bottom (a column of CJK text)
};

std::vector<PdfTextRun> ReadTextRuns(PopplerPage* page);

}  // namespace kovi
