/*
 * Renders a slice with cairo straight into a vector of pixels, clipped to the slice's own area.
 * DrawSlice then samples the edge of that area for its most frequent colour, hands the colour out
 * as text and paints the margins with it. PictureSize works out the pixel size separately. When
 * cairo cannot take the pixels, the picture comes back with width and height 0 and no pixels.
 */
#include "Kovidesk/pdf/PageRaster.h"

#include <cairo.h>
#include <poppler.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>

namespace kovi {

void PictureSize(double pageWidth, double pageHeight, int& width, int& height) {
  double w = std::max(1.0, pageWidth * 2), h = std::max(1.0, pageHeight * 2);
  double pixels = w * h;
  if (pixels > static_cast<double>(kMaxPicturePixels)) {
    // The root spreads the shrinking over both sides and keeps the aspect: a 4096 x 4096 page asks
    // for 8192 x 8192 pixels, four times the limit, so shrink is 0.5.
    double shrink = std::sqrt(static_cast<double>(kMaxPicturePixels) / pixels);
    w *= shrink;
    h *= shrink;
  }
  width = std::max(1, static_cast<int>(std::floor(w)));
  height = std::max(1, static_cast<int>(std::floor(h)));
}

namespace {

// The most frequent colour along the edge of the drawn page, in cairo's 0x00rrggbb words.
uint32_t EdgeColour(const uint8_t* data, int stride, int x0, int y0, int x1, int y1) {
  std::unordered_map<uint32_t, int> counts;
  // The mask drops the top byte, which cairo leaves undefined in RGB24; otherwise equal colours
  // could be counted apart.
  auto at = [&](int x, int y) {
    return *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4) & 0xFFFFFFu;
  };
  for (int x = x0; x < x1; ++x) {
    ++counts[at(x, y0)];
    ++counts[at(x, y1 - 1)];
  }
  for (int y = y0; y < y1; ++y) {
    ++counts[at(x0, y)];
    ++counts[at(x1 - 1, y)];
  }
  uint32_t best = 0xFFFFFFu;
  int bestCount = -1;
  for (auto [colour, count] : counts)
    if (count > bestCount) best = colour, bestCount = count;
  return best;
}

}  // namespace

PagePicture DrawSlice(PopplerPage* page, const SliceTransform& transform, double pageWidth,
                      int width, int height, std::vector<uint32_t> buffer) {
  PagePicture picture;
  // Drawn straight into the picture's pixels, on white paper unless the page paints its own.
  if (cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, width) != width * 4) return picture;
  // Cairo writes into this vector's memory, so it must not be resized or moved while the surface
  // exists.
  picture.pixels = std::move(buffer);
  picture.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0xFFFFFFFFu);
  cairo_surface_t* surface =
      cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(picture.pixels.data()),
                                          CAIRO_FORMAT_RGB24, width, height, width * 4);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    picture.pixels.clear();
    return picture;
  }
  const double ratio = width / pageWidth;  // picture pixels per page pixel
  const double left = transform.offsetX * ratio, top = transform.offsetY * ratio;
  const double drawnWidth = transform.sourceWidth * transform.scale * ratio;
  const double drawnHeight = transform.sourceHeight * transform.scale * ratio;

  cairo_t* cr = cairo_create(surface);
  cairo_save(cr);
  cairo_translate(cr, left, top);
  cairo_scale(cr, transform.scale * ratio, transform.scale * ratio);
  cairo_rectangle(cr, 0, 0, transform.sourceWidth, transform.sourceHeight);
  cairo_clip(cr);
  // Moves the slice's left edge to 0: for the right half of a page 1200 points wide, sourceX is
  // 600, and the left half falls outside the clip.
  cairo_translate(cr, -transform.sourceX, 0);
  poppler_page_render(page, cr);
  cairo_restore(cr);
  cairo_surface_flush(surface);

  const uint8_t* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  // Rounded inwards, so that edge pixels only partly covered by the page are not sampled; the
  // clamps leave at least one pixel for EdgeColour.
  int x0 = std::clamp(static_cast<int>(std::ceil(left)), 0, width - 1);
  int y0 = std::clamp(static_cast<int>(std::ceil(top)), 0, height - 1);
  int x1 = std::clamp(static_cast<int>(std::floor(left + drawnWidth)), x0 + 1, width);
  int y1 = std::clamp(static_cast<int>(std::floor(top + drawnHeight)), y0 + 1, height);
  uint32_t edge = EdgeColour(data, stride, x0, y0, x1, y1);
  char colour[8];
  std::snprintf(colour, sizeof colour, "#%06x", edge);
  picture.pageColour = colour;

  // The margins the page's aspect leaves take the page's colour.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_set_source_rgb(cr, ((edge >> 16) & 0xFF) / 255.0, ((edge >> 8) & 0xFF) / 255.0,
                       (edge & 0xFF) / 255.0);
  // Two nested rectangles under the even-odd rule fill only the space between them, leaving the
  // drawn page alone.
  cairo_rectangle(cr, 0, 0, width, height);
  cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
  cairo_fill(cr);
  cairo_destroy(cr);
  cairo_surface_flush(surface);

  cairo_surface_destroy(surface);
  picture.width = width;
  picture.height = height;
  return picture;
}

}  // namespace kovi
