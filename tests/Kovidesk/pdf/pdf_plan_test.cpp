#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <set>

#include "Kovidesk/pdf/MagazineInsertion.h"
#include "Kovidesk/pdf/PageElementSpool.h"
#include "Kovidesk/pdf/PageRaster.h"
#include "Kovidesk/pdf/PageStretches.h"
#include "Kovidesk/pdf/PdfImportPlan.h"
#include "Kovidesk/pdf/PictureEncoding.h"
#include "PdfTestSupport.h"
#include "TempFolder.h"

using namespace kovi;

namespace {

TEST(PdfPlanTest, PageRanges) {
  struct Case {
    const char* text;
    std::optional<std::pair<int, int>> range;
  };
  const Case cases[] = {
      {"3", std::pair{3, 3}},  {"2-5", std::pair{2, 5}}, {"4-", std::pair{4, 0}},
      {"-6", std::pair{1, 6}}, {"5-2", std::nullopt},    {"0-3", std::nullopt},
      {"-", std::nullopt},     {"", std::nullopt},       {"a-b", std::nullopt},
      {"2-3x", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParsePageRange(c.text), c.range) << c.text;
}

// A range is refused only when it is unreadable or holds no page of the document; one running
// past the last page takes the pages up to it.
TEST(PdfPlanTest, PageRangeProblems) {
  struct Case {
    const char* text;
    bool refused;
  };
  const Case cases[] = {{"", false},   {"1-5", false}, {"5", false}, {"3-9", false},
                        {"-9", false}, {"5-", false},  {"6", true},  {"6-9", true},
                        {"9-", true},  {"2-x", true},  {"5-2", true}};
  for (const Case& c : cases) EXPECT_EQ(!PageRangeProblem(c.text, 5).empty(), c.refused) << c.text;
  EXPECT_NE(PageRangeProblem("6-9", 5).find("5"), std::string::npos) << "says the page count";
}

TEST(PdfPlanTest, SlicesFollowRangeAndSplitOnlyWidePages) {
  std::vector<PdfPageSize> sizes{{300, 420}, {600, 420}, {300, 420}};
  PdfImportOptions options;
  options.spreads = true;
  options.firstPage = 2;
  std::string problem;
  std::vector<PdfSlice> slices = PlanSlices(options, sizes, problem);
  ASSERT_EQ(slices.size(), 3u);
  EXPECT_EQ(slices[0].pdfPage, 1);
  EXPECT_EQ(slices[0].half, PageHalf::Left);
  EXPECT_EQ(slices[1].half, PageHalf::Right);
  EXPECT_EQ(slices[2].half, PageHalf::Whole);
  options.firstPage = 4;
  EXPECT_TRUE(PlanSlices(options, sizes, problem).empty());
  EXPECT_FALSE(problem.empty());
}

TEST(PdfPlanTest, SliceIsFittedWithItsAspectAndCentred) {
  // A square page on a 400 x 560 page: 400 wide, centred vertically.
  SliceTransform t = FitSlice({100, 100}, PageHalf::Whole, 400, 560);
  EXPECT_DOUBLE_EQ(t.scale, 4);
  EXPECT_DOUBLE_EQ(t.offsetX, 0);
  EXPECT_DOUBLE_EQ(t.offsetY, 80);
  // The right half of a spread: its left edge is the page's middle.
  SliceTransform right = FitSlice({600, 420}, PageHalf::Right, 400, 560);
  PdfRect r = right.ToPage({300, 0, 30, 42});
  EXPECT_DOUBLE_EQ(r.x, 0);
  EXPECT_DOUBLE_EQ(r.width, 40);
}

TEST(PdfPlanTest, WorkersAreAsManyAsProcessorsAndTheMemoryBudgetAllow) {
  constexpr uint64_t GiB = uint64_t{1} << 30;
  struct Case {
    unsigned processors;
    int width, height;  // of the pictures
    int pages;          // of the document
    uint64_t memory;
    unsigned workers;
  };
  const Case cases[] = {
      {2, 1240, 1754, 1000, 24 * GiB, 2},     // a laptop: every processor
      {64, 1240, 1754, 1000, 24 * GiB, 42},   // many processors: 1 GiB at about 24 MB a worker
      {64, 1240, 1754, 10000, 24 * GiB, 19},  // a long document: fewer
      {64, 4096, 4096, 100, 256 * GiB, 7},    // the largest pictures
      {16, 1240, 1754, 100, GiB, 10},         // little memory: a quarter of it
      {8, 1240, 1754, 100, 0, 8},             // memory not known: 1 GiB
      {0, 1240, 1754, 100, 24 * GiB, 1},      // processors not known
      {4, 4096, 4096, 100, GiB / 16, 1},      // never none
  };
  for (const Case& c : cases)
    EXPECT_EQ(WorkerCount(c.processors, c.width, c.height, c.pages, c.memory), c.workers)
        << c.processors << " processors, " << c.width << " x " << c.height << ", " << c.pages
        << " pages, " << c.memory;
}

TEST(PdfPlanTest, WorkersRunAreNoMoreThanTheProcessorsAndTheSlices) {
  struct Case {
    int requested;
    unsigned chosen, processors;
    size_t slices;
    unsigned workers;
  };
  const Case cases[] = {
      {0, 4, 8, 100, 4},    // chosen
      {15, 15, 5, 100, 5},  // asked for more than the process may run on (a cpuset, taskset)
      {2, 15, 15, 100, 2},  // asked for fewer
      {0, 15, 0, 100, 15},  // processors not known
      {8, 8, 8, 3, 3},      // a short document
      {0, 0, 0, 0, 1},      // never none
  };
  for (const Case& c : cases)
    EXPECT_EQ(WorkersToRun(c.requested, c.chosen, c.processors, c.slices), c.workers)
        << c.requested << " asked, " << c.chosen << " chosen, " << c.processors << " processors, "
        << c.slices << " slices";
}

// Every worker draws a stretch of its own in order, then helps the stretch with most pages left
// from its end; every page is taken once.
TEST(PdfPlanTest, WorkersTakeStretchesOfTheirOwn) {
  struct Case {
    const char* name;
    size_t pages;
    unsigned workers;
    std::vector<unsigned> calls;  // which worker asks, in turn
    std::vector<long> taken;      // what it gets; -1: nothing
  };
  const Case cases[] = {
      {"one worker: in order", 3, 1, {0, 0, 0, 0}, {0, 1, 2, -1}},
      {"two workers", 6, 2, {0, 1, 0, 1}, {0, 3, 1, 4}},
      {"uneven: the first stretch longer", 5, 2, {1, 1, 0, 0, 0}, {3, 4, 0, 1, 2}},
      {"done early: helps from the end", 8, 2, {0, 0, 0, 0, 0, 1}, {0, 1, 2, 3, 7, 4}},
      {"helps the stretch with most left", 9, 3, {0, 0, 0, 1, 0}, {0, 1, 2, 3, 8}},
      {"more workers than pages", 2, 3, {2, 0, 2, 1}, {0, 1, -1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CPageStretches stretches(c.pages, c.workers);
    std::vector<long> taken;
    for (unsigned worker : c.calls) {
      std::optional<size_t> page = stretches.Next(worker);
      taken.push_back(page ? static_cast<long>(*page) : -1);
    }
    EXPECT_EQ(taken, c.taken);
  }
  // Workers asking at random take every page once.
  CPageStretches stretches(1000, 7);
  std::mt19937 random(3);
  std::set<size_t> pages;
  for (int i = 0; i < 2000; ++i)
    if (std::optional<size_t> page = stretches.Next(random() % 7))
      EXPECT_TRUE(pages.insert(*page).second) << *page;
  EXPECT_EQ(pages.size(), 1000u);
  EXPECT_EQ(*pages.rbegin(), 999u);
}

TEST(PdfPlanTest, AbsurdPagesAndPicturesAreBounded) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_TRUE(IsDrawablePageSize({595, 842}));
  for (PdfPageSize bad : {PdfPageSize{0, 842}, PdfPageSize{-5, 5}, PdfPageSize{nan, 5},
                          PdfPageSize{1, 14400}, PdfPageSize{1e9, 1}})
    EXPECT_FALSE(IsDrawablePageSize(bad)) << bad.width << " x " << bad.height;
  int w = 0, h = 0;
  PictureSize(400, 560, w, h);
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 1120);
  PictureSize(20000, 20000, w, h);
  EXPECT_LE(int64_t{w} * h, kMaxPicturePixels);
  EXPECT_EQ(w, h);
}

}  // namespace

namespace {

TEST(PdfPlanTest, TextThatXmlCannotCarryIsCleanedOut) {
  PdfPagesToInsert input;
  input.slices = {{0, PageHalf::Whole}};
  SlicePage page;
  page.picture = "pictureLib\\a.jpg";
  page.bgColour = "#ffffff";
  PdfTextRun run;
  run.text = std::string("Tab\there\x01 bad \xff byte & <tag>");
  run.box = {1, 2, 3, 4};
  run.fontSize = 10;
  run.colour = "#000000";
  page.texts = {run};
  input.pages = {page};
  input.outline = {{"Bell\x07", 0}};
  input.title = "Title\x1b";
  std::string problem;
  std::string text;
  ASSERT_TRUE(InsertPdfPages(
      "", {}, std::move(input),
      [&text](std::string_view piece) {
        text.append(piece);
        return true;
      },
      problem))
      << problem;
  for (char c : text)
    EXPECT_TRUE(static_cast<unsigned char>(c) >= 0x20 || c == '\n' || c == '\t') << int(c);
  EXPECT_NE(text.find("<content>Tab\there bad \xef\xbf\xbd byte &amp; &lt;tag&gt;</content>"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("title=\"Bell\""), std::string::npos);
  EXPECT_NE(text.find("title=\"Title\""), std::string::npos);
}

// A page's texts and links wait in the spool until their page is written: the page keeps none of
// their memory meanwhile, and they come back as they went in, in any order.
TEST(PdfPlanTest, SpooledElementsLeaveThePageAndComeBackWhole) {
  PageElementSpool spool;
  std::vector<SlicePage> pages(3);
  for (size_t i = 0; i < pages.size(); ++i) {
    for (int n = 0; n < 40; ++n)
      pages[i].texts.push_back({"run " + std::to_string(n) + " of page " + std::to_string(i),
                                {1.5, 2, 3, 4},
                                10,
                                "#102030",
                                n % 2 == 0});
    pages[i].links.push_back({{5, 6, 7, 8}, static_cast<int>(i), ""});
    pages[i].links.push_back({{9, 9, 9, 9}, -1, "https://example.org/" + std::to_string(i)});
    spool.Put(i, pages[i]);
    EXPECT_EQ(pages[i].texts.capacity(), 0u) << i;
    EXPECT_EQ(pages[i].links.capacity(), 0u) << i;
  }
  for (size_t i : {2u, 0u, 1u}) {
    SlicePage back;
    ASSERT_TRUE(spool.Take(i, back));
    ASSERT_EQ(back.texts.size(), 40u);
    EXPECT_EQ(back.texts[39].text, "run 39 of page " + std::to_string(i));
    EXPECT_DOUBLE_EQ(back.texts[39].box.x, 1.5);
    EXPECT_FALSE(back.texts[39].vertical);
    EXPECT_TRUE(back.texts[38].vertical);
    ASSERT_EQ(back.links.size(), 2u);
    EXPECT_EQ(back.links[0].targetPage, static_cast<int>(i));
    EXPECT_EQ(back.links[1].url, "https://example.org/" + std::to_string(i));
  }
}

}  // namespace

namespace {

// A page of text has a few hundred colours at most and is kept exactly, with its palette; a
// photograph has thousands and is a JPEG.
TEST(PdfPlanTest, PicturesOfFewColoursArePalettePngsAndKeptExactly) {
  test::TempFolder temp;
  const std::string folder = temp.path().string() + "/";
  struct Case {
    const char* name;
    int colours;  // distinct colours
    const char* extension;
  };
  const Case cases[] = {{"two colours", 2, ".png"},
                        {"a full palette", 256, ".png"},
                        {"one colour more", 257, ".jpg"},
                        {"a photograph", 100000, ".jpg"}};
  auto pictureOf = [](const Case& c) {
    PagePicture picture;
    picture.width = 400;
    picture.height = 300;
    std::mt19937 random(7);
    std::vector<uint32_t> colours;
    for (int i = 0; i < c.colours; ++i) colours.push_back(random() & 0xFFFFFF);
    // Runs of one colour, as text on paper is; a photograph's colours change at every pixel.
    for (int i = 0; i < picture.width * picture.height; ++i)
      picture.pixels.push_back(0xFF000000u | colours[static_cast<size_t>(i / 20) % colours.size()]);
    return picture;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PagePicture picture = pictureOf(c);
    std::string name = WritePagePicture(picture, folder, c.name);
    ASSERT_EQ(name, c.name + std::string(c.extension));
    if (std::string(c.extension) != ".png") continue;
    test::Picture read = test::ReadPicture(temp.path() / name);
    ASSERT_EQ(read.width, picture.width);
    ASSERT_EQ(read.height, picture.height);
    for (int i = 0; i < picture.width * picture.height; i += 37) {
      const uint32_t p = picture.pixels[static_cast<size_t>(i)];
      const test::Rgb8 got = read.at((i % picture.width + 0.25) / (picture.width - 1),
                                     (i / picture.width + 0.25) / (picture.height - 1));
      ASSERT_TRUE(test::Near(got, int(p >> 16 & 255), int(p >> 8 & 255), int(p & 255), 0)) << i;
    }
  }
  // A worker's room for encoding, kept from picture to picture in any order, writes the same
  // bytes as fresh room.
  auto bytes = [](const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  PictureScratch kept;
  for (size_t i : {3, 0, 1, 3, 2, 0}) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    const PagePicture picture = pictureOf(c);
    const std::string stem = std::string("kept ") + c.name;
    ASSERT_EQ(WritePagePicture(picture, folder, stem, kept), stem + c.extension);
    EXPECT_EQ(bytes(temp.path() / (stem + c.extension)),
              bytes(temp.path() / (c.name + std::string(c.extension))));
  }
}

}  // namespace
