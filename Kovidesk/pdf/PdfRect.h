// A rectangle on a PDF page in points, from the page's top left corner, y growing downwards.
#pragma once

namespace kovi {

struct PdfRect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
};

}  // namespace kovi
