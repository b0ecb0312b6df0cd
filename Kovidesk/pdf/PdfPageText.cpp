/*
 * Splits a page's text into runs of one style, each with its box, size and colour. ReadTextRuns
 * walks poppler's characters beside their boxes and attributes, gathers glyphs until a line break,
 * a wide gap or a change of style, and has MakeRun close the run. JoinColumns then merges single
 * characters standing below one another into vertical runs.
 */
#include "Kovidesk/pdf/PdfPageText.h"

#include <poppler.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kovi {

namespace {

struct Glyph {
  gunichar ch;
  PopplerRectangle box;  // y down, as the layout gives it
  // Points into the list ReadTextRuns gets from poppler, so a glyph must not outlive that list;
  // null when no attributes cover the character.
  const PopplerTextAttributes* attributes;
};

// Poppler's channels have 16 bits; the upper eight are kept, so 0xffff becomes ff. The buffer
// holds "#rrggbb" and the closing zero.
std::string Colour(const PopplerColor& c) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", c.red >> 8, c.green >> 8, c.blue >> 8);
  return text;
}

bool SameStyle(const PopplerTextAttributes* a, const PopplerTextAttributes* b) {
  if (a == b) return true;
  if (!a || !b) return false;
  // Sizes may differ by a tenth of the larger: 10 and 11 are one style (1 against 1.1), 10 and 12
  // are not (2 against 1.2). Colours must match exactly.
  return std::fabs(a->font_size - b->font_size) <= 0.1 * std::max(a->font_size, b->font_size) &&
         a->color.red == b->color.red && a->color.green == b->color.green &&
         a->color.blue == b->color.blue;
}

// A run is vertical when its characters step down the page rather than across it.
bool StepsDown(const std::vector<Glyph>& glyphs) {
  if (glyphs.size() < 2) return false;
  const PopplerRectangle& first = glyphs.front().box;
  const PopplerRectangle& last = glyphs.back().box;
  // The distance between the centres of the first and last characters; those between them are not
  // looked at.
  double across = std::fabs((last.x1 + last.x2) - (first.x1 + first.x2)) / 2;
  double down = ((last.y1 + last.y2) - (first.y1 + first.y2)) / 2;
  return down > 0 && down > 2 * across;
}

// Needs at least one glyph. Size and colour come from the first one, the box encloses them all.
PdfTextRun MakeRun(const std::vector<Glyph>& glyphs) {
  PdfTextRun run;
  double x1 = glyphs.front().box.x1, y1 = glyphs.front().box.y1;
  double x2 = glyphs.front().box.x2, y2 = glyphs.front().box.y2;
  for (const Glyph& g : glyphs) {
    char utf8[6];
    run.text.append(utf8, static_cast<size_t>(g_unichar_to_utf8(g.ch, utf8)));
    x1 = std::min(x1, g.box.x1);
    y1 = std::min(y1, g.box.y1);
    x2 = std::max(x2, g.box.x2);
    y2 = std::max(y2, g.box.y2);
  }
  run.box = {x1, y1, x2 - x1, y2 - y1};
  run.vertical = StepsDown(glyphs);
  const PopplerTextAttributes* a = glyphs.front().attributes;
  // Without a usable font size the run's thickness stands in: its width when vertical, its height
  // otherwise.
  run.fontSize = a && a->font_size > 0 ? a->font_size : (run.vertical ? x2 - x1 : y2 - y1);
  run.colour = a ? Colour(a->color) : "#000000";
  return run;
}

// One wide (CJK) character and nothing else.
bool OneWideCharacter(const std::string& text) {
  const gchar* next = g_utf8_next_char(text.c_str());
  return !text.empty() && *next == '\0' && g_unichar_iswide(g_utf8_get_char(text.c_str()));
}

// Vertical CJK text often comes as one line per character; characters of one column, one below
// the other, are joined into a vertical run.
std::vector<PdfTextRun> JoinColumns(std::vector<PdfTextRun> runs) {
  std::vector<PdfTextRun> joined;
  for (PdfTextRun& run : runs) {
    if (!joined.empty() && OneWideCharacter(run.text)) {
      PdfTextRun& column = joined.back();
      const PdfRect& a = column.box;
      const PdfRect& b = run.box;
      double size = std::max(a.width, b.width);
      // Only a column already joined or a lone wide character can be extended, so an ordinary line
      // above is never drawn in.
      bool startsColumn = column.vertical || OneWideCharacter(column.text);
      bool sameColumn = std::fabs((a.x + a.width / 2) - (b.x + b.width / 2)) < 0.3 * size;
      double gap = b.y - (a.y + a.height);
      // With characters 12 wide, the centres may be up to 3.6 apart sideways and the gap must lie
      // between -3.6 and 9.6, which allows slight overlap and loose spacing.
      if (startsColumn && sameColumn && gap > -0.3 * size && gap < 0.8 * size) {
        column.text += run.text;
        // Since a refers to column.box, right and bottom must be worked out before x and width
        // change.
        double right = std::max(a.x + a.width, b.x + b.width);
        double bottom = std::max(a.y + a.height, b.y + b.height);
        column.box.x = std::min(a.x, b.x);
        column.box.width = right - column.box.x;
        column.box.height = bottom - column.box.y;
        column.vertical = true;
        continue;
      }
    }
    joined.push_back(std::move(run));
  }
  return joined;
}

}  // namespace

std::vector<PdfTextRun> ReadTextRuns(PopplerPage* page) {
  std::vector<PdfTextRun> runs;
  gchar* text = poppler_page_get_text(page);
  PopplerRectangle* boxes = nullptr;
  guint boxCount = 0;
  if (!text || !poppler_page_get_text_layout(page, &boxes, &boxCount)) {
    g_free(text);
    return runs;
  }
  GList* attributeList = poppler_page_get_text_attributes(page);
  std::vector<const PopplerTextAttributes*> byIndex(boxCount, nullptr);
  for (GList* l = attributeList; l; l = l->next) {
    auto* a = static_cast<PopplerTextAttributes*>(l->data);
    // end_index is inclusive, and both ends are clipped to the boxes there are.
    for (int i = std::max(0, a->start_index); i <= a->end_index && i < static_cast<int>(boxCount);
         ++i)
      byIndex[static_cast<size_t>(i)] = a;
  }

  std::vector<Glyph> current;
  auto flush = [&] {
    // Spaces at either end belong to no word.
    while (!current.empty() && g_unichar_isspace(current.back().ch)) current.pop_back();
    size_t lead = 0;
    while (lead < current.size() && g_unichar_isspace(current[lead].ch)) ++lead;
    current.erase(current.begin(), current.begin() + static_cast<std::ptrdiff_t>(lead));
    if (!current.empty()) runs.push_back(MakeRun(current));
    current.clear();
  };
  guint index = 0;
  // index counts characters, not bytes, to stay in step with the boxes. Line breaks have a box
  // too, so they also move it on.
  for (const gchar* p = text; *p && index < boxCount; p = g_utf8_next_char(p), ++index) {
    gunichar ch = g_utf8_get_char(p);
    if (ch == '\n' || ch == '\r') {
      flush();
      continue;
    }
    Glyph glyph{ch, boxes[index], byIndex[index]};
    if (!current.empty()) {
      const Glyph& previous = current.back();
      // At least 1, so that a flat box does not make every small gap a split. For a character 10
      // high, a gap above 30 starts a new run.
      double size = std::max(previous.box.y2 - previous.box.y1, 1.0);
      // Words far apart on one line (columns, a table) are runs of their own.
      bool farApart = glyph.box.x1 - previous.box.x2 > 3 * size;
      // flush empties current, so previous must not be used after this.
      if (farApart || !SameStyle(previous.attributes, glyph.attributes)) flush();
    }
    current.push_back(glyph);
  }
  // The last run may have no line break after it. It must be made before the attributes are freed,
  // as MakeRun still reads them.
  flush();
  poppler_page_free_text_attributes(attributeList);
  g_free(boxes);
  g_free(text);
  return JoinColumns(std::move(runs));
}

}  // namespace kovi
