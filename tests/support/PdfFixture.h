// PDF documents drawn with cairo for the import tests: pages of given sizes and colours with
// words on them, links to other pages and to web addresses, named destinations and an outline.
// The tests have them written by pdf_fixture_writer (WriteFixture): cairo keeps caches and, in
// its PDF writer, memory it never frees, which is not the import's to answer for.
#pragma once

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace kovi::test {

struct FixtureWord {
  std::string text;
  double x = 0, y = 0;  // baseline start, points from the top left
  double size = 24;
  bool vertical = false;  // one character below the other
  bool follows = false;   // x and y are from where the word before ended
};

struct FixtureLink {
  double x = 0, y = 0, width = 0, height = 0;  // points from the top left
  std::string attributes;                      // "dest='name'" or "uri='https://...'"
};

struct FixturePage {
  double width = 300, height = 420;
  double red = 1, green = 1, blue = 1;  // the page's colour, painted over the whole page
  std::vector<FixtureWord> words;
  std::vector<FixtureLink> links;
  std::string destination;  // a named destination at the page's top, when not empty
};

struct FixtureOutline {
  std::string title;
  std::string link;  // "page=N" or "dest='name'"
};

inline void WriteFixturePdf(const std::filesystem::path& path,
                            const std::vector<FixturePage>& pages,
                            const std::vector<FixtureOutline>& outline = {},
                            const std::string& title = "") {
  cairo_surface_t* surface =
      cairo_pdf_surface_create(path.c_str(), pages.front().width, pages.front().height);
  if (!title.empty())
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, title.c_str());
  cairo_t* cr = cairo_create(surface);
  for (const FixturePage& page : pages) {
    cairo_pdf_surface_set_size(surface, page.width, page.height);
    cairo_set_source_rgb(cr, page.red, page.green, page.blue);
    cairo_paint(cr);
    if (!page.destination.empty()) {
      std::string attributes = "name='" + page.destination + "'";
      cairo_tag_begin(cr, CAIRO_TAG_DEST, attributes.c_str());
      cairo_tag_end(cr, CAIRO_TAG_DEST);
    }
    cairo_select_font_face(cr, "Noto Sans CJK SC", CAIRO_FONT_SLANT_NORMAL,
                           CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_source_rgb(cr, 0, 0, 0);
    for (const FixtureWord& word : page.words) {
      cairo_set_font_size(cr, word.size);
      if (!word.vertical) {
        double x = word.x, y = word.y;
        if (word.follows) {
          double endX = 0, endY = 0;
          cairo_get_current_point(cr, &endX, &endY);
          x += endX;
          y += endY;
        }
        cairo_move_to(cr, x, y);
        cairo_show_text(cr, word.text.c_str());
        continue;
      }
      double y = word.y;
      for (const char* p = word.text.c_str(); *p;) {
        int length = 1;
        unsigned char c = static_cast<unsigned char>(*p);
        if (c >= 0xF0)
          length = 4;
        else if (c >= 0xE0)
          length = 3;
        else if (c >= 0xC0)
          length = 2;
        std::string one(p, static_cast<size_t>(length));
        cairo_move_to(cr, word.x, y);
        cairo_show_text(cr, one.c_str());
        y += word.size * 1.2;
        p += length;
      }
    }
    for (const FixtureLink& link : page.links) {
      char rect[128];
      std::snprintf(rect, sizeof rect, "rect=[%g %g %g %g] ", link.x, link.y, link.width,
                    link.height);
      std::string attributes = rect + link.attributes;
      cairo_tag_begin(cr, CAIRO_TAG_LINK, attributes.c_str());
      cairo_tag_end(cr, CAIRO_TAG_LINK);
    }
    cairo_show_page(cr);
  }
  for (const FixtureOutline& entry : outline)
    cairo_pdf_surface_add_outline(surface, CAIRO_PDF_OUTLINE_ROOT, entry.title.c_str(),
                                  entry.link.c_str(), CAIRO_PDF_OUTLINE_FLAG_OPEN);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  cairo_surface_destroy(surface);
}

// The harbour magazine: four portrait pages of distinct colours with Latin and Chinese words;
// the cover links to the third page and to a web address; an outline of two entries.
struct HarbourColour {
  double r, g, b;
  const char* hex;
};
inline const std::vector<HarbourColour>& HarbourColours() {
  static const std::vector<HarbourColour> colours{{0.8, 0.2, 0.1, "#cc331a"},
                                                  {0.1, 0.6, 0.2, "#1a9933"},
                                                  {0.1, 0.2, 0.8, "#1a33cc"},
                                                  {0.9, 0.8, 0.1, "#e6cc1a"}};
  return colours;
}

inline void WriteHarbourPdf(const std::filesystem::path& path) {
  std::vector<FixturePage> pages(4);
  const char* latin[] = {"Harbour", "Lighthouse", "Boats", "Goodbye"};
  const char* chinese[] = {"港口故事", "灯塔", "渔船", "再见"};
  for (size_t i = 0; i < pages.size(); ++i) {
    pages[i].red = HarbourColours()[i].r;
    pages[i].green = HarbourColours()[i].g;
    pages[i].blue = HarbourColours()[i].b;
    pages[i].words = {{latin[i], 30, 60, 24}, {chinese[i], 30, 120, 24}};
  }
  pages[2].destination = "boats";
  pages[0].links = {{30, 300, 120, 30, "dest='boats'"},
                    {30, 350, 200, 30, "uri='https://example.org/harbour'"}};
  WriteFixturePdf(path, pages, {{"Harbour cover", "page=1"}, {"Boats at sea", "dest='boats'"}},
                  "Harbour Town");
}

// Longer than a worker reads with one opening of the document: on each page its number and a link
// to the next page (the last to the first).
inline void WriteLongPdf(const std::filesystem::path& path) {
  std::vector<FixturePage> pages(70);
  for (size_t i = 0; i < pages.size(); ++i) {
    pages[i].words = {{"Page" + std::to_string(i + 1), 30, 60, 24}};
    pages[i].destination = "p" + std::to_string(i + 1);
    pages[i].links = {
        {30, 300, 120, 30, "dest='p" + std::to_string((i + 1) % pages.size() + 1) + "'"}};
  }
  WriteFixturePdf(path, pages, {}, "Long");
}

// A landscape spread with a word on each half, between two portrait pages.
inline void WriteSpreadPdf(const std::filesystem::path& path) {
  std::vector<FixturePage> pages(3);
  pages[0].words = {{"Front", 30, 60}};
  pages[1].width = 600;
  pages[1].red = 0.1, pages[1].green = 0.2, pages[1].blue = 0.8;
  pages[1].words = {{"Leftside", 30, 60}, {"Rightside", 330, 60}};
  pages[2].words = {{"Back", 30, 60}};
  pages[2].destination = "back";
  // A link across the fold.
  pages[1].links = {{250, 300, 100, 30, "dest='back'"}};
  WriteFixturePdf(path, pages);
}

// Three slides of 16:9, blue.
inline void WriteSlidesPdf(const std::filesystem::path& path) {
  std::vector<FixturePage> pages(3);
  const char* titles[] = {"Welcome", "Agenda", "Thanks"};
  for (size_t i = 0; i < pages.size(); ++i) {
    pages[i].width = 480;
    pages[i].height = 270;
    pages[i].red = 0.1, pages[i].green = 0.2, pages[i].blue = 0.8;
    pages[i].words = {{titles[i], 40, 60}};
  }
  WriteFixturePdf(path, pages);
}

// One page with a column of Chinese written top to bottom, one character below the other.
inline void WriteVerticalPdf(const std::filesystem::path& path) {
  std::vector<FixturePage> pages(1);
  pages[0].words = {{"竖排文字", 200, 60, 24, true}};
  WriteFixturePdf(path, pages);
}

// Outline titles holding every character XML has to escape, as real manuals have them.
inline const std::vector<std::string>& MarkupTitles() {
  static const std::vector<std::string> titles{"<foobar>", "x > y", "Fish & \"chips\"",
                                               "it's <b>&amp;</b>"};
  return titles;
}

// Three plain pages whose outline entries carry the markup titles, one more on the last page.
inline void WriteMarkupOutlinePdf(const std::filesystem::path& path) {
  std::vector<FixturePage> pages(3);
  for (size_t i = 0; i < pages.size(); ++i) {
    pages[i].red = HarbourColours()[i].r;
    pages[i].green = HarbourColours()[i].g;
    pages[i].blue = HarbourColours()[i].b;
  }
  std::vector<FixtureOutline> outline;
  for (size_t i = 0; i < MarkupTitles().size(); ++i)
    outline.push_back({MarkupTitles()[i], "page=" + std::to_string(std::min<size_t>(i, 2) + 1)});
  WriteFixturePdf(path, pages, outline, "Tags <and> \"quotes\" & more");
}

// Words as a reader reads them, a page for each way a layout sets them: with the text each page's
// elements should hold, in order.
struct ReadingCase {
  const char* name;
  std::vector<FixtureWord> words;
  std::vector<std::string> texts;
};
inline const std::vector<ReadingCase>& ReadingCases() {
  static const std::vector<ReadingCase> cases{
      {"table cells apart by less than a word",
       {{"linktocpage", 30, 60, 12},
        {"boolean", 12, 0, 12, false, true},
        {"false", 12, 0, 12, false, true}},
       {"linktocpage boolean false"}},
      {"a numbered title", {{"7.1", 30, 60, 14}, {"Which", 14, 0, 14, false, true}}, {"7.1 Which"}},
      {"a word broken by a hyphen at the line's end",
       {{"the desti-", 30, 60, 12}, {"nation of it", 30, 75, 12}},
       {"the destination", "of it"}},
      {"a logo of kerned, raised and lowered letters",
       {{"L", 30, 60, 12},
        {"A", -4.3, -2.8, 8.5, false, true},
        {"T", -1.8, 2.8, 12, false, true},
        {"E", -2, 2.6, 12, false, true},
        {"X", -1.5, -2.6, 12, false, true}},
       {"LATEX"}},
      {"a subscript and a prime",
       {{"Let p", 30, 60, 12},
        {"1", 0, 3, 8, false, true},
        {"be A", 3, -3, 12, false, true},
        {"\u2032", 0.3, -4, 8, false, true}},
       {"Let p1 be A\u2032"}},
  };
  return cases;
}

inline void WriteReadingPdf(const std::filesystem::path& path) {
  std::vector<FixturePage> pages;
  for (const ReadingCase& c : ReadingCases()) {
    FixturePage page;
    page.words = c.words;
    pages.push_back(page);
  }
  WriteFixturePdf(path, pages);
}

// The text of the "columns" fixture: three columns of twenty characters, the phrases apart by
// punctuation.
inline const char* VerticalColumnsText() {
  return "港口的清晨总是从渔船的汽笛声开始。老人们坐"
         "在码头边的石阶上，看着年轻的水手把渔网搬上"
         "甲板。灯塔已经亮了一百多年，照亮归来的船只";
}

#ifdef KOVI_PDF_FIXTURE_WRITER
// Has the named fixture ("harbour", "spread", "vertical", "markup", "slides", "reading", "columns")
// written to path by the writer program.
inline bool WriteFixture(const std::string& name, const std::filesystem::path& path) {
  std::string command =
      std::string("'") + KOVI_PDF_FIXTURE_WRITER + "' " + name + " '" + path.string() + "'";
  return std::system(command.c_str()) == 0 && std::filesystem::exists(path);
}
#endif

}  // namespace kovi::test
