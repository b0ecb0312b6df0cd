/*
 * Makes real pictures with ffmpeg, has narrower copies of them made for an exported site, and
 * checks both the returned list and the files on disk. The page width drives it all: it is read
 * from the magazine description, decides which pictures are large enough to copy, and sets the
 * widths of the copies. The resulting list is then turned into a script that assigns it to a
 * window variable. The copying test needs ffmpeg and is skipped without it; the width and script
 * checks work on text alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Kovidesk/publish/WebPictureCopies.h"
#include "TempFolder.h"
#include "support/TestMedia.h"

using namespace kovi;
using kovi::test::ProbeStreams;
using kovi::test::RunQuietly;
using kovi::test::TempFolder;
using kovi::test::WriteFile;

namespace {

// Draws one frame of ffmpeg's generated test pattern at the given size, with the file's extension
// choosing the format. The folder is made first because ffmpeg does not create it. Returns false
// when ffmpeg fails.
bool MakeSizedPicture(const std::filesystem::path& path, int width, int height) {
  std::filesystem::create_directories(path.parent_path());
  return RunQuietly({"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                     "testsrc=s=" + std::to_string(width) + "x" + std::to_string(height) + ":d=1",
                     "-frames:v", "1", "-update", "1", path.string()});
}

TEST(WebPictureCopies, PicturesWiderThanTwicePageGetCopiesAsWideAsOneAndTwoPages) {
  if (!RunQuietly({"ffmpeg", "-version"})) GTEST_SKIP() << "ffmpeg is not installed";
  TempFolder site;
  // With a page width of 400 the limit is 800: 1000 and 900 are over it, while 800 is exactly
  // twice the page and gets no copies.
  ASSERT_TRUE(MakeSizedPicture(site.path() / "pictureLib/wide photo.jpg", 1000, 500));
  ASSERT_TRUE(MakeSizedPicture(site.path() / "pictureLib/chart.PNG", 900, 900));
  ASSERT_TRUE(
      MakeSizedPicture(site.path() / "pictureLib/small.jpg", 800, 600));  // not over 2 x 400
  // A file with a picture's name but no picture in it must be passed over without stopping the
  // others.
  WriteFile(site.path() / "pictureLib/broken.jpg", "not a picture at all");
  WriteFile(site.path() / "audios/theme.mp3", "ID3");

  const std::vector<PictureCopies> copies =
      MakePictureCopies(site.path().string(),
                        {"pictureLib/wide photo.jpg", "pictureLib/chart.PNG",
                         "pictureLib/small.jpg", "pictureLib/broken.jpg", "audios/theme.mp3"},
                        400, {});
  // The loop below indexes both entries, so a wrong count has to end the test here.
  ASSERT_EQ(copies.size(), 2u);
  struct Expected {
    std::string picture;
    std::vector<std::pair<int, std::string>> widths;
    std::string probe400;  // what ffprobe sees in the narrowest copy
  };
  // Widths run from narrowest to widest, ending with the original under its own name. The width
  // goes before the extension, whose case is kept. Proportions hold: 1000x500 narrowed to 400 is
  // 200 high.
  const Expected expected[] = {
      {"pictureLib/wide photo.jpg",
       {{400, "pictureLib/wide photo.400w.jpg"},
        {800, "pictureLib/wide photo.800w.jpg"},
        {1000, "pictureLib/wide photo.jpg"}},
       "mjpeg,video,400,200"},
      {"pictureLib/chart.PNG",
       {{400, "pictureLib/chart.400w.PNG"},
        {800, "pictureLib/chart.800w.PNG"},
        {900, "pictureLib/chart.PNG"}},
       "png,video,400,400"},
  };
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(expected[i].picture);
    EXPECT_EQ(copies[i].picture, expected[i].picture);
    std::vector<std::pair<int, std::string>> widths;
    for (const PictureWidth& w : copies[i].widths) widths.push_back({w.width, w.file});
    EXPECT_EQ(widths, expected[i].widths);
    EXPECT_EQ(ProbeStreams(site.path() / expected[i].widths[0].second),
              std::vector<std::string>{expected[i].probe400});
  }
  EXPECT_FALSE(std::filesystem::exists(site.path() / "pictureLib/small.400w.jpg"));
  EXPECT_FALSE(std::filesystem::exists(site.path() / "pictureLib/broken.400w.jpg"));
  for (const auto& entry : std::filesystem::recursive_directory_iterator(site.path()))
    EXPECT_EQ(entry.path().filename().string().find(".part-"), std::string::npos) << entry.path();
}

TEST(WebPictureCopies, PageWidthAndScript) {
  // Either kind of quote is accepted and an XML declaration may come first. A width that is zero,
  // missing or set only on an inner page gives 400.
  const std::pair<const char*, int> widths[] = {
      {"<magazine version=\"1\" pageWidth=\"620\" pageHeight=\"877\">", 620},
      {"<?xml version=\"1.0\"?>\n<magazine title='a' pageWidth='300'/>", 300},
      {"<magazine title=\"x\"><page pageWidth=\"900\"/></magazine>", 400},  // not the magazine's
      {"<magazine pageWidth=\"0\"/>", 400},
      {"", 400},
  };
  for (const auto& [description, width] : widths)
    EXPECT_EQ(DescriptionPageWidth(description), width) << description;

  // Each picture's address is a key, and its value lists pairs of width and file. Quotes and < are
  // escaped in keys and file names alike, so the script stays whole whatever a file is called.
  const std::string script = PictureSizesScript(
      {{"pictureLib/a\"</script>.jpg",
        {{400, "pictureLib/a\"</script>.400w.jpg"}, {1000, "pictureLib/a\"</script>.jpg"}}}});
  EXPECT_EQ(script,
            "window.koviPictureSizes = "
            "{\"pictureLib/a\\\"\\u003c/script>.jpg\":[[400,\"pictureLib/a\\\"\\u003c/"
            "script>.400w.jpg\"],[1000,\"pictureLib/a\\\"\\u003c/script>.jpg\"]]};\n");
  // With no copies the variable is still defined, as an empty object.
  EXPECT_EQ(PictureSizesScript({}), "window.koviPictureSizes = {};\n");
}

}  // namespace
