#include <gtest/gtest.h>

#include "Kovithreads/FfmpegWork.h"
#include "Kovithreads/SwfHeader.h"
#include "support/TestMedia.h"

using kovi::test::MakeSwf;
using kovi::test::SwfRect;
using kovi::threads::ReadSwfHeader;

TEST(SwfHeaderTest, ReadsTheFrameOfPlainZlibAndLzmaMovies) {
  struct Case {
    SwfRect rect;
    int width, height;
  };
  // Edges are in twips, 20 to a pixel, and a side is the difference of its two edges: -200 to 200
  // is 400 twips, so 20 pixels.
  const Case cases[] = {
      {{0, 11000, 0, 8000}, 550, 400},   // the usual stage
      {{0, 20, 0, 20}, 1, 1},            // fields of a few bits
      {{-200, 200, -100, 300}, 20, 20},  // negative corners: the sign bit is honoured
      {{0, 1073741823, 0, 1073741823}, 53687091, 53687091},  // 31-bit fields, the widest there are
      {{0, 0, 0, 0}, 0, 0},                                  // a zero-bit rectangle
      {{400, 0, 0, 400}, -20, 20},  // reversed: reported as such, not as a size
      {{0, 10, 0, 29}, 1, 1},       // half a pixel and more rounds up
  };
  for (char compression : {'F', 'C', 'Z'}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(1, compression) + " " + std::to_string(c.rect.xMax));
      std::vector<uint8_t> file = MakeSwf(compression, c.rect);
      auto header = ReadSwfHeader(file);
      ASSERT_TRUE(header.has_value());
      EXPECT_EQ(header->compression, compression);
      EXPECT_EQ(header->version, 10);
      EXPECT_EQ(header->xMin, c.rect.xMin);
      EXPECT_EQ(header->xMax, c.rect.xMax);
      EXPECT_EQ(header->yMin, c.rect.yMin);
      EXPECT_EQ(header->yMax, c.rect.yMax);
      EXPECT_EQ(header->WidthPixels(), c.width);
      EXPECT_EQ(header->HeightPixels(), c.height);
    }
  }
}

TEST(SwfHeaderTest, RefusesWhatIsNotTheStartOfAMovie) {
  std::vector<uint8_t> good = MakeSwf('F', {0, 11000, 0, 8000});
  std::vector<uint8_t> packed = MakeSwf('C', {0, 11000, 0, 8000});
  std::vector<uint8_t> lzma = MakeSwf('Z', {0, 11000, 0, 8000});
  std::vector<uint8_t> html{'<', 'h', 't', 'm', 'l', '>', ' ', ' ', 0, 0, 0, 0};
  std::vector<uint8_t> badSignature = good;
  badSignature[1] = 'X';
  std::vector<uint8_t> brokenZlib = packed;
  // The first 8 bytes stay as they were, so the signature still selects zlib and the refusal has
  // to come from unpacking.
  for (size_t i = 8; i < brokenZlib.size(); ++i) brokenZlib[i] = 0xFF;
  std::vector<uint8_t> brokenLzma = lzma;
  brokenLzma[12] = 0xFF;  // properties out of range
  // With its sign 11000 needs 15 bits, so the rectangle takes 5 + 4 * 15 = 65 bits, or 9 bytes; a
  // file cut to 10 bytes holds only 2 of them.
  const std::pair<const char*, std::vector<uint8_t>> cases[] = {
      {"empty", {}},
      {"signature only", {'F', 'W', 'S'}},
      {"header without rectangle", std::vector<uint8_t>(good.begin(), good.begin() + 8)},
      {"rectangle cut short", std::vector<uint8_t>(good.begin(), good.begin() + 10)},
      {"a web document", html},
      {"wrong signature", badSignature},
      {"zlib data that is not", brokenZlib},
      {"lzma properties that are not", brokenLzma},
      {"lzma header cut short", std::vector<uint8_t>(lzma.begin(), lzma.begin() + 14)},
  };
  for (const auto& [what, bytes] : cases) {
    SCOPED_TRACE(what);
    EXPECT_FALSE(ReadSwfHeader(bytes).has_value());
  }
}

TEST(SwfHeaderTest, PlaceholderKeepsTheFrameShapeWithinSaneBounds) {
  struct Case {
    int w, h, expectW, expectH;
  };
  // Both sides shrink by one factor: 8000 x 4000 times 2048 / 8000 is 2048 x 1024. The minimum
  // wins over the shape, so 3 x 2 becomes a square.
  const Case cases[] = {
      {550, 400, 550, 400},
      {551, 401, 552, 402},  // sides made even
      {0, 400, 550, 400},
      {-20, 20, 550, 400},       // empty or reversed: the usual stage
      {8000, 4000, 2048, 1024},  // large: scaled down, shape kept
      {53687091, 53687091, 2048, 2048},
      {3, 2, 16, 16},  // tiny: at least 16
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    auto size = kovi::threads::PlaceholderSize(c.w, c.h);
    EXPECT_EQ(size.width, c.expectW);
    EXPECT_EQ(size.height, c.expectH);
  }
}
