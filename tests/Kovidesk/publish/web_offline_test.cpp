// What an exported site gives a browser for reading offline: its manifest and its list of files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Kovidesk/publish/WebOffline.h"
#include "TempFolder.h"

using namespace kovi;
namespace fs = std::filesystem;

namespace {

// The files are created in a different order from the expected text, so the list's order has to
// come from sorting the paths and not from when each file was written.
TEST(WebOffline, TheListNamesEveryFileAsAnAddress) {
  test::TempFolder temp;
  for (const char* name :
       {"index.html", "pictureLib/a b#1?.jpg", "pictureLib/港口.jpg", "kovi/player.js"}) {
    fs::create_directories((temp.path() / name).parent_path());
    std::ofstream(temp.path() / name) << name;
  }
  // A space becomes %20, # becomes %23 and ? becomes %3F, since a bare # or ? would end the path
  // part of an address. Slashes stay as they are, and 港 is written as its three UTF-8 bytes,
  // %E6%B8%AF.
  EXPECT_EQ(SiteFileList(temp.path().string()),
            "[\n  \"index.html\",\n  \"kovi/player.js\",\n  \"pictureLib/a%20b%231%3F.jpg\",\n  "
            "\"pictureLib/%E6%B8%AF%E5%8F%A3.jpg\"\n]\n");
  // A folder that does not exist gives an empty but valid list instead of an exception.
  EXPECT_EQ(SiteFileList((temp.path() / "nothing here").string()), "[\n]\n");
}

TEST(WebOffline, TheManifestNamesTheMagazineAndTakesItsCoverAsTheIcon) {
  const std::string manifest =
      WebManifest("Harbour \"Town\" </script>", "en", "pictureLib/cover 1.png");
  EXPECT_NE(manifest.find("\"name\": \"Harbour \\\"Town\\\" \\u003c/script>\""), std::string::npos)
      << manifest;
  EXPECT_NE(manifest.find("\"lang\": \"en\""), std::string::npos) << manifest;
  EXPECT_NE(manifest.find("\"icons\": [{ \"src\": \"pictureLib/cover%201.png\", \"sizes\": "
                          "\"any\", \"type\": \"image/png\""),
            std::string::npos)
      << manifest;
  // No cover picture, no language: neither is named.
  const std::string bare = WebManifest("", "", "");
  // An empty title falls back to Kovi, while an empty language or cover drops its whole entry.
  EXPECT_NE(bare.find("\"name\": \"Kovi\""), std::string::npos) << bare;
  EXPECT_EQ(bare.find("icons"), std::string::npos) << bare;
  EXPECT_EQ(bare.find("lang"), std::string::npos) << bare;

  // With both sides filled the right background is the cover, and the left one serves only when
  // the right is empty. Backslashes turn into the forward slashes of an address.
  EXPECT_EQ(CoverPicture("<magazine><coverPage letfBg=\"pictureLib\\left.jpg\" "
                         "rightBg=\"pictureLib\\right.jpg\"/></magazine>"),
            "pictureLib/right.jpg");
  EXPECT_EQ(CoverPicture(
                "<magazine><coverPage letfBg=\"pictureLib\\left.jpg\" rightBg=\"\"/></magazine>"),
            "pictureLib/left.jpg");
  EXPECT_EQ(CoverPicture("<magazine><pages/></magazine>"), "");
  EXPECT_EQ(CoverPicture("not a description"), "");
}

}  // namespace
