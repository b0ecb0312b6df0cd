/*
 * Checks how an icon file's images are put into a program stub, first on bytes in memory and then
 * through files on disk. The in-memory test runs a table of image lists against a PE and an ELF
 * stub, reads the icons back through the resource section, and compares the rest with a copy taken
 * beforehand. The file test makes one good copy, then feeds broken inputs through the same three
 * paths, which have to be cleared between cases.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "Kovidesk/publish/StubIcon.h"
#include "TempFolder.h"
#include "platform/ResourceSection.h"
#include "support/StubImages.h"

namespace fs = std::filesystem;
using namespace kovi;
using namespace kovi::test;

namespace {

struct StubKind {
  const char* name;
  std::vector<uint8_t> (*make)(const std::vector<size_t>& iconSizes);
};

// The lambdas capture nothing, which lets them convert to the plain function pointer in make. The
// two containers need different resource addresses: kPeResourceAddress for PE, 0 for ELF.
const StubKind kStubKinds[] = {
    {"PE",
     [](const std::vector<size_t>& s) {
       return MakePeImage(MakeStubResources(s, kPeResourceAddress));
     }},
    {"ELF", [](const std::vector<size_t>& s) { return MakeElfImage(MakeStubResources(s, 0)); }},
};

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// The icon images of an image as (size, data) in resource order.
std::vector<std::vector<uint8_t>> IconsOf(const std::vector<uint8_t>& image) {
  // The image must have a resource section with an icon list, as both results are dereferenced
  // directly. Lengths come from the resource entries, so an 80-byte image put into a 100-byte slot
  // reads back as 80 bytes.
  auto section = platform::FindResourceSection(image);
  auto items = platform::ListResources(image, *section, {platform::kResourceIcon, {}});
  std::vector<std::vector<uint8_t>> icons;
  for (const auto& item : *items)
    icons.emplace_back(image.begin() + item.dataOffset,
                       image.begin() + item.dataOffset + item.size);
  return icons;
}

}  // namespace

TEST(StubIconTest, ImagesReplaceTheStubsIconsInOrderUntilOneDoesNotFit) {
  // Stub icons of 100, 200 and 300 bytes (0xEE); the icon file's images are patterns.
  const std::vector<size_t> stubIcons = {100, 200, 300};
  // Sizes are picked against the slots of 100, 200 and 300: A (80) fits all three, B (150) fits
  // from the second on, C (250) fits just the third, and Big (120) fails at the first. In the last
  // case 201 bytes miss the second slot by one, and C is not tried on the third although it would
  // fit.
  const auto A = Pattern(80, 1), B = Pattern(150, 60), C = Pattern(250, 120),
             Big = Pattern(120, 200);
  const std::vector<uint8_t> old100(100, 0xEE), old200(200, 0xEE), old300(300, 0xEE);
  struct Case {
    const char* what;
    std::vector<std::vector<uint8_t>> images;
    std::vector<std::vector<uint8_t>> expected;
  };
  const Case cases[] = {
      {"one image goes into every icon at least as large", {A}, {A, A, A}},
      {"several images in order", {A, B, C}, {A, B, C}},
      {"the last image repeats for further icons", {A, B}, {A, B, B}},
      {"a first image too large changes nothing", {Big}, {old100, old200, old300}},
      {"a later image too large stops the replacement",
       {A, Pattern(201, 9), C},
       {A, old200, old300}},
  };
  for (const auto& kind : kStubKinds) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(kind.name) + ": " + c.what);
      std::vector<uint8_t> stub = kind.make(stubIcons);
      std::vector<uint8_t> original = stub;
      // An image that does not fit is no error: Ok is expected for Big too, and the icons read
      // back show how far the replacement got.
      ASSERT_TRUE(ReplaceStubIcons(stub, MakeIco(c.images)).Ok());
      EXPECT_EQ(IconsOf(stub), c.expected);
      // Equal lengths let the byte loop below index both images with one counter. The extracted
      // icon file loses its 6-byte header and three 16-byte directory entries, leaving the image
      // bytes: 80 + 150 + 250 = 480 for A, B, C.
      ASSERT_EQ(stub.size(), original.size());
      // Only icon data and their size fields may change: the group icon and everything else stay.
      EXPECT_EQ(platform::ExtractIconFile(stub, 128).size() - 6 - 3 * 16,
                c.expected[0].size() + c.expected[1].size() + c.expected[2].size());
      auto movie = platform::FindResource(stub, {0, "SWF"}, {0, "MOVIE"});
      ASSERT_TRUE(movie);
      EXPECT_EQ(std::string(movie->begin(), movie->end()), "<html>movie</html>");
      // Offsets and sizes come from the original because the replacement rewrites the size fields:
      // a slot of 100 bytes now holding 80 may still differ over its full 100.
      auto section = *platform::FindResourceSection(original);
      auto items = *platform::ListResources(original, section, {platform::kResourceIcon, {}});
      std::vector<bool> mayChange(stub.size(), false);
      for (const auto& item : items) {
        // In a resource data entry the data address takes bytes 0 to 3 and the size bytes 4 to 7,
        // so a changed address still counts as a failure.
        for (size_t i = 0; i < 4; ++i) mayChange[item.dataEntryOffset + 4 + i] = true;
        for (size_t i = 0; i < item.size; ++i) mayChange[item.dataOffset + i] = true;
      }
      for (size_t i = 0; i < stub.size(); ++i)
        if (!mayChange[i] && stub[i] != original[i]) {
          ADD_FAILURE() << "byte " << i << " changed";
          break;
        }
    }
  }
}

TEST(StubIconTest, CopyWritesTheModifiedStubOrNothing) {
  TempFolder temp;
  const std::string stubPath = (temp.path() / "Kovirun.exe").string();
  const std::string out = (temp.path() / "out.exe").string();
  const std::string icon = (temp.path() / "my.ico").string();
  std::vector<uint8_t> stub = MakeElfImage(MakeStubResources({100}, 0));
  WriteFile(stubPath, std::string(stub.begin(), stub.end()));
  std::vector<uint8_t> ico = MakeIco({Pattern(64, 3)});
  WriteFile(icon, std::string(ico.begin(), ico.end()));

  ASSERT_TRUE(CopyStubWithIcon(stubPath, out, icon).Ok());
  std::string written = ReadFile(out);
  EXPECT_EQ(IconsOf(Bytes(written)), (std::vector<std::vector<uint8_t>>{Pattern(64, 3)}));
  EXPECT_EQ(ReadFile(stubPath),
            std::string(stub.begin(), stub.end()));  // the stub itself untouched

  struct Case {
    const char* what;
    std::string stubBytes;  // empty: no stub file
    std::string iconBytes;  // empty: no icon file
    ReleaseError error;
  };
  auto text = [](const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); };
  std::vector<uint8_t> noImages = MakeIco({});
  std::vector<uint8_t> outside = ico;
  // The first directory entry follows the 6-byte header and keeps its image offset at bytes 12 to
  // 15, hence position 18.
  Put32(outside, 6 + 12, 100000);  // image offset past the end
  std::vector<uint8_t> cursor = ico;
  // The 16-bit type at offset 2 is 1 for icons and 2 for cursors.
  Put16(cursor, 2, 2);
  // Each row spoils one input, so the expected error has one cause. The cut directory keeps 12
  // bytes: the header and 6 of the entry's 16.
  const Case cases[] = {
      {"missing stub", "", text(ico), ReleaseError::StubMissing},
      {"stub without resources", "MZ just bytes", text(ico), ReleaseError::StubMalformed},
      {"missing icon", text(stub), "", ReleaseError::IconUnreadable},
      {"icon with no images", text(stub), text(noImages), ReleaseError::IconUnreadable},
      {"image outside the icon file", text(stub), text(outside), ReleaseError::IconUnreadable},
      {"directory cut short", text(stub), text(ico).substr(0, 12), ReleaseError::IconUnreadable},
      {"not an icon file", text(stub), text(cursor), ReleaseError::IconUnreadable},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Files remain from the good copy above and from the previous row. Left in place, they would
    // stand in for a file meant to be missing, and out would exist before the call. Removing an
    // absent path is no error.
    fs::remove(stubPath);
    fs::remove(icon);
    fs::remove(out);
    if (!c.stubBytes.empty()) WriteFile(stubPath, c.stubBytes);
    if (!c.iconBytes.empty()) WriteFile(icon, c.iconBytes);
    ReleaseResult result = CopyStubWithIcon(stubPath, out, icon);
    EXPECT_EQ(result.error, c.error);
    EXPECT_FALSE(fs::exists(out));
    EXPECT_FALSE(ReleaseErrorMessage(result).empty());
  }
}
