#include "Kovidesk/pdf/PdfPageText.h"

#include <poppler.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <numeric>
#include <utility>

namespace kovi {

namespace {

// Distances in ems of the glyphs concerned.
constexpr double kWordGap = 0.15;        // a gap this wide between letters is a space
constexpr double kWideWordGap = 1.0;     // ... between CJK characters, which use no spaces
constexpr double kFarApart = 3.0;        // columns, table cells far apart: runs of their own
constexpr double kNewSizeRatio = 1.25;   // a word this much larger or smaller starts a run
constexpr double kNeighbourPitch = 1.6;  // CJK characters this close are neighbours
constexpr double kPitchMargin = 0.1;     // a column's pitch is this much tighter than its rows'
// Characters looked at on either side of one, in the order of their places across the page.
constexpr size_t kMaxLooks = 2000;

struct Glyph {
  gunichar ch = 0;
  PopplerRectangle box{};  // y down, as the layout gives it
  const PopplerTextAttributes* attributes = nullptr;
  size_t order = 0;          // place in poppler's text
  int line = 0;              // poppler's line
  bool spaceBefore = false;  // poppler put a space before it on its line
  bool inColumn = false;     // taken into a vertical column
};

double CentreX(const Glyph& g) { return (g.box.x1 + g.box.x2) / 2; }
double CentreY(const Glyph& g) { return (g.box.y1 + g.box.y2) / 2; }
double Width(const Glyph& g) { return g.box.x2 - g.box.x1; }
double Height(const Glyph& g) { return g.box.y2 - g.box.y1; }

double Em(const Glyph& g) {
  if (g.attributes && g.attributes->font_size > 0) return g.attributes->font_size;
  return std::max(std::min(Width(g), Height(g)), 1.0);
}

// CJK characters and their punctuation, which are set without spaces and may stand in columns.
bool Wide(gunichar ch) { return g_unichar_iswide(ch); }

// Poppler's channels have 16 bits; the upper eight are kept, so 0xffff becomes ff. The buffer
// holds "#rrggbb" and the closing zero.
std::string Colour(const PopplerColor& c) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", c.red >> 8, c.green >> 8, c.blue >> 8);
  return text;
}

void Append(std::string& text, gunichar ch) {
  char utf8[6];
  text.append(utf8, static_cast<size_t>(g_unichar_to_utf8(ch, utf8)));
}

using Word = std::vector<const Glyph*>;

// Text in reading order, one line or one column, before it becomes a run.
struct Line {
  std::vector<Word> words;
  bool vertical = false;
  std::string carried;  // the rest of a word broken by a hyphen at this line's end
  size_t order = 0;     // where it stands in the page's reading order
};

double Overlap(double a1, double a2, double b1, double b2) {
  return std::min(a2, b2) - std::max(a1, b1);
}

// Columns of CJK characters set top to bottom: a character whose neighbour below or above is
// nearer than any beside it reads downwards. Poppler reads such text across, row by row, when
// each character is placed on its own, so the columns are found from the characters' places.
std::vector<Line> TakeColumns(std::vector<Glyph>& glyphs) {
  std::vector<size_t> wide;
  for (size_t i = 0; i < glyphs.size(); ++i)
    if (Wide(glyphs[i].ch)) wide.push_back(i);
  std::sort(wide.begin(), wide.end(),
            [&](size_t a, size_t b) { return CentreX(glyphs[a]) < CentreX(glyphs[b]); });
  const size_t none = std::numeric_limits<size_t>::max();
  std::vector<size_t> below(glyphs.size(), none), above(glyphs.size(), none);
  std::vector<bool> downwards(glyphs.size(), false);
  std::vector<double> belowPitch(glyphs.size(), 0);
  for (size_t k = 0; k < wide.size(); ++k) {
    const Glyph& g = glyphs[wide[k]];
    const double em = Em(g);
    double columnPitch = std::numeric_limits<double>::infinity();
    double rowPitch = columnPitch, nearestBelow = columnPitch;
    size_t nearest = none;
    auto look = [&](size_t j) {
      const Glyph& n = glyphs[j];
      if (std::fabs(Em(n) - em) > 0.2 * em) return;
      double dx = CentreX(n) - CentreX(g), dy = CentreY(n) - CentreY(g);
      if (Overlap(g.box.x1, g.box.x2, n.box.x1, n.box.x2) >= 0.5 * std::min(Width(g), Width(n)) &&
          std::fabs(dy) > 0.5 * em && std::fabs(dy) < kNeighbourPitch * em) {
        columnPitch = std::min(columnPitch, std::fabs(dy));
        if (dy > 0 && dy < nearestBelow) {
          nearestBelow = dy;
          nearest = j;
        }
      }
      if (Overlap(g.box.y1, g.box.y2, n.box.y1, n.box.y2) >= 0.5 * std::min(Height(g), Height(n)) &&
          std::fabs(dx) > 0.5 * em && std::fabs(dx) < kNeighbourPitch * em)
        rowPitch = std::min(rowPitch, std::fabs(dx));
    };
    const double reach = kNeighbourPitch * em;
    // A page that piles thousands of characters on one spot is read in bounded time.
    const size_t from = k > kMaxLooks ? k - kMaxLooks : 0;
    const size_t to = std::min(wide.size(), k + 1 + kMaxLooks);
    for (size_t j = k; j-- > from && CentreX(glyphs[wide[j]]) > CentreX(g) - reach;) look(wide[j]);
    for (size_t j = k + 1; j < to && CentreX(glyphs[wide[j]]) < CentreX(g) + reach; ++j)
      look(wide[j]);
    downwards[wide[k]] = columnPitch < rowPitch - kPitchMargin * em;
    below[wide[k]] = nearest;
    belowPitch[wide[k]] = nearestBelow;
  }
  // Each character follows the nearest one above it in its column.
  for (size_t i : wide) {
    size_t b = below[i];
    if (!downwards[i] || b == none || !downwards[b]) continue;
    if (above[b] == none || belowPitch[above[b]] > belowPitch[i]) above[b] = i;
  }
  std::vector<Line> columns;
  std::vector<size_t> byTop(wide);
  std::sort(byTop.begin(), byTop.end(),
            [&](size_t a, size_t b) { return glyphs[a].box.y1 < glyphs[b].box.y1; });
  for (size_t start : byTop) {
    if (!downwards[start] || above[start] != none || glyphs[start].inColumn) continue;
    Word column;
    for (size_t i = start; i != none;
         i = below[i] != none && above[below[i]] == i ? below[i] : none)
      column.push_back(&glyphs[i]);
    if (column.size() < 2) continue;
    for (size_t i = start; i != none;
         i = below[i] != none && above[below[i]] == i ? below[i] : none)
      glyphs[i].inColumn = true;
    Line line;
    line.vertical = true;
    line.order = column.front()->order;
    for (const Glyph* g : column) line.order = std::min(line.order, g->order);
    line.words.push_back(std::move(column));
    columns.push_back(std::move(line));
  }
  return columns;
}

// Columns side by side are read right to left, from where the first of them stands.
void OrderColumns(std::vector<Line>& columns) {
  auto left = [](const Line& c) { return c.words.front().front()->box.x1; };
  auto top = [](const Line& c) { return c.words.front().front()->box.y1; };
  auto bottom = [](const Line& c) { return c.words.front().back()->box.y2; };
  std::sort(columns.begin(), columns.end(),
            [&](const Line& a, const Line& b) { return left(a) > left(b); });
  // Neighbouring columns that share rows are one group; the group keeps its first column's place.
  size_t start = 0;
  for (size_t i = 1; i <= columns.size(); ++i) {
    bool together =
        i < columns.size() &&
        Overlap(top(columns[i - 1]), bottom(columns[i - 1]), top(columns[i]), bottom(columns[i])) >
            0 &&
        left(columns[i - 1]) - left(columns[i]) < kFarApart * Em(*columns[i].words.front().front());
    if (together) continue;
    size_t first = columns[start].order;
    for (size_t k = start; k < i; ++k) first = std::min(first, columns[k].order);
    for (size_t k = start; k < i; ++k) columns[k].order = first;
    start = i;
  }
}

// How far b stands after a along the line's direction.
double GapAlong(const Glyph& a, const Glyph& b, int direction) {
  if (direction > 0) return b.box.y1 - a.box.y2;  // downwards
  if (direction < 0) return a.box.y1 - b.box.y2;  // upwards
  return b.box.x1 - a.box.x2;
}

// Poppler's line may go on with the words of another row (cells of a table): glyphs of one row
// share most of their height (their width in a column).
bool SameRow(const Glyph& a, const Glyph& b, int direction) {
  if (direction == 0)
    return Overlap(a.box.y1, a.box.y2, b.box.y1, b.box.y2) >= 0.5 * std::min(Height(a), Height(b));
  return Overlap(a.box.x1, a.box.x2, b.box.x1, b.box.x2) >= 0.5 * std::min(Width(a), Width(b));
}

int Direction(const std::vector<const Glyph*>& glyphs) {
  if (glyphs.size() < 2) return 0;
  const Glyph& first = *glyphs.front();
  const Glyph& last = *glyphs.back();
  double across = std::fabs(CentreX(last) - CentreX(first));
  double down = CentreY(last) - CentreY(first);
  if (std::fabs(down) <= 2 * across) return 0;
  return down > 0 ? 1 : -1;
}

// Poppler ends its line where a block of its own begins, even on the same row ("7.1" and a
// title set apart from it): such a line goes on in the next.
bool GoesOnRow(const Glyph& last, const Glyph& next, int direction) {
  if (direction != 0 || !SameRow(last, next, 0)) return false;
  const double gap = next.box.x1 - last.box.x2;
  return gap > 0 && gap < kFarApart * std::max(Em(last), Em(next));
}

// One of poppler's lines, the characters taken into columns left out, as lines of words: a space
// wherever the layout shows one, a new line where the words stand far apart or change size.
void SplitLine(const std::vector<const Glyph*>& glyphs, std::vector<Line>& out) {
  if (glyphs.empty()) return;
  const int direction = Direction(glyphs);
  Line line;
  line.vertical = direction > 0;
  Word word;
  auto endLine = [&] {
    if (!word.empty()) line.words.push_back(std::move(word));
    word.clear();
    if (!line.words.empty()) {
      line.order = line.words.front().front()->order;
      out.push_back(std::move(line));
    }
    line = Line();
    line.vertical = direction > 0;
  };
  for (const Glyph* g : glyphs) {
    if (!word.empty()) {
      const Glyph& previous = *word.back();
      const double em = std::max(Em(previous), Em(*g));
      const double gap = GapAlong(previous, *g, direction);
      const bool bothWide = Wide(previous.ch) && Wide(g->ch);
      const bool space = bothWide ? gap > kWideWordGap * em : g->spaceBefore || gap > kWordGap * em;
      const Glyph& runStart = line.words.empty() ? *word.front() : *line.words.front().front();
      const double ratio = Em(*g) / Em(runStart);
      const bool newSize = ratio > kNewSizeRatio || ratio < 1 / kNewSizeRatio;
      if (gap > kFarApart * em || gap < -kFarApart * em ||
          (space && (newSize || !SameRow(previous, *g, direction)))) {
        endLine();
      } else if (space) {
        line.words.push_back(std::move(word));
        word.clear();
      }
    }
    word.push_back(g);
  }
  endLine();
}

bool IsHyphen(gunichar ch) { return ch == '-' || ch == 0x2010 || ch == 0x00AD; }

// A word broken at a line's end by a hyphen is read whole on the line where it starts: the
// reader's search finds it there. The next line keeps the words after the broken one.
void JoinHyphenated(std::vector<Line>& lines) {
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    Line& line = lines[i];
    Line& next = lines[i + 1];
    if (line.vertical || next.vertical || line.words.empty() || next.words.empty()) continue;
    const Word& last = line.words.back();
    const Word& first = next.words.front();
    if (last.size() < 2 || !IsHyphen(last.back()->ch)) continue;
    // "desti-" "nation", or in capitals "ELE-" "MENT"; not "--" "option" nor "Anglo-" "Saxon".
    const gunichar before = last[last.size() - 2]->ch, after = first.front()->ch;
    const bool broken =
        g_unichar_isalpha(before) &&
        (g_unichar_islower(after) || (g_unichar_isupper(before) && g_unichar_isupper(after)));
    if (!broken) continue;
    const Glyph& end = *last.back();
    const Glyph& start = *first.front();
    const double height = Height(end);
    // The next line starts below this one, not beside it.
    if (start.box.y1 < end.box.y1 + 0.5 * height || start.box.y1 > end.box.y2 + 1.5 * height ||
        start.box.x1 > end.box.x1)
      continue;
    for (const Glyph* g : first) Append(line.carried, g->ch);
    next.words.erase(next.words.begin());
  }
  lines.erase(
      std::remove_if(lines.begin(), lines.end(), [](const Line& l) { return l.words.empty(); }),
      lines.end());
}

PdfTextRun MakeRun(const Line& line) {
  PdfTextRun run;
  double x1 = std::numeric_limits<double>::infinity(), y1 = x1;
  double x2 = -x1, y2 = -x1;
  // The size and colour most of its characters have.
  std::map<std::pair<double, std::string>, size_t> styles;
  for (size_t w = 0; w < line.words.size(); ++w) {
    if (w > 0) run.text += ' ';
    const Word& word = line.words[w];
    for (size_t k = 0; k < word.size(); ++k) {
      const Glyph& g = *word[k];
      bool brokenHyphen =
          !line.carried.empty() && w + 1 == line.words.size() && k + 1 == word.size();
      if (!brokenHyphen) Append(run.text, g.ch);
      x1 = std::min(x1, g.box.x1);
      y1 = std::min(y1, g.box.y1);
      x2 = std::max(x2, g.box.x2);
      y2 = std::max(y2, g.box.y2);
      const PopplerTextAttributes* a = g.attributes;
      ++styles[{a && a->font_size > 0 ? std::round(a->font_size * 10) / 10 : 0,
                a ? Colour(a->color) : "#000000"}];
    }
  }
  run.text += line.carried;
  run.box = {x1, y1, x2 - x1, y2 - y1};
  run.vertical = line.vertical;
  auto most = std::max_element(styles.begin(), styles.end(),
                               [](const auto& a, const auto& b) { return a.second < b.second; });
  run.fontSize = most->first.first > 0 ? most->first.first : (run.vertical ? x2 - x1 : y2 - y1);
  run.colour = most->first.second;
  return run;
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
    for (int i = std::max(0, a->start_index); i <= a->end_index && i < static_cast<int>(boxCount);
         ++i)
      byIndex[static_cast<size_t>(i)] = a;
  }

  std::vector<Glyph> glyphs;
  int lineNumber = 0;
  bool space = false;
  guint index = 0;
  for (const gchar* p = text; *p && index < boxCount; p = g_utf8_next_char(p), ++index) {
    gunichar ch = g_utf8_get_char(p);
    if (ch == '\n' || ch == '\r') {
      ++lineNumber;
      space = false;
    } else if (g_unichar_isspace(ch)) {
      space = true;
    } else {
      glyphs.push_back({ch, boxes[index], byIndex[index], index, lineNumber, space, false});
      space = false;
    }
  }

  std::vector<Line> columns = TakeColumns(glyphs);
  OrderColumns(columns);
  std::vector<Line> lines;
  std::vector<const Glyph*> current;
  for (size_t i = 0; i <= glyphs.size(); ++i) {
    if (i < glyphs.size() && !current.empty() && glyphs[i].line != current.back()->line &&
        GoesOnRow(*current.back(), glyphs[i], Direction(current)))
      glyphs[i].spaceBefore = true;
    else if (i == glyphs.size() || (!current.empty() && glyphs[i].line != current.back()->line)) {
      SplitLine(current, lines);
      current.clear();
    }
    if (i < glyphs.size() && !glyphs[i].inColumn) current.push_back(&glyphs[i]);
  }
  JoinHyphenated(lines);
  lines.insert(lines.end(), std::make_move_iterator(columns.begin()),
               std::make_move_iterator(columns.end()));
  std::stable_sort(lines.begin(), lines.end(),
                   [](const Line& a, const Line& b) { return a.order < b.order; });
  for (const Line& line : lines) runs.push_back(MakeRun(line));

  poppler_page_free_text_attributes(attributeList);
  g_free(boxes);
  g_free(text);
  return runs;
}

}  // namespace kovi
