// Hostile project archives, made here by a small generator: bombs by size, by ratio and by
// nesting, a header that lies about its size, too many entries, entries that land on one name and
// a name that is no text. Each says how the unpacking must end, and nothing may be left behind.
#include <gtest/gtest.h>

#include <functional>

#include "Kovidesk/project/ProjectArchive.h"
#include "TempFolder.h"
#include "TestSupport.h"
#include "fakes/ScriptedUi.h"
#include "support/WindowsArchives.h"
#include "support/ZipTools.h"

namespace fs = std::filesystem;

namespace kovi::test {
namespace {

uint64_t BytesBelow(const fs::path& folder) {
  uint64_t total = 0;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code sizeError;
    if (it->is_regular_file(sizeError)) total += it->file_size(sizeError);
  }
  return total;
}

// Notes how many bytes the unpacking has on the disk when it first says something: a limit
// checked while writing stops before the bytes pile up.
class WatchingUi : public ScriptedUi {
 public:
  explicit WatchingUi(fs::path watched) : m_watched(std::move(watched)) {}
  void ShowMessage(const std::string& text, MessageIcon icon, const std::string& caption) override {
    if (messages.empty()) bytesAtFirstMessage = BytesBelow(m_watched);
    ScriptedUi::ShowMessage(text, icon, caption);
  }
  uint64_t bytesAtFirstMessage = 0;

 private:
  fs::path m_watched;
};

std::string Zeros(size_t n) { return std::string(n, '\0'); }

// Text that deflate shrinks only a little.
std::string Noise(size_t n, unsigned seed) {
  std::string out(n, ' ');
  for (char& c : out) {
    seed = seed * 1103515245u + 12345u;
    c = static_cast<char>(' ' + (seed >> 16) % 95);
  }
  return out;
}

// Text like a description's, which deflate shrinks some ten times.
std::string DescriptionLike(size_t n) {
  std::string out;
  for (int i = 0; out.size() < n; ++i)
    out += "<element name=\"pictureLib\\p" + std::to_string(i) + ".jpg\" x=\"" +
           std::to_string(i * 37 % 800) + "\"/>\n";
  out.resize(n);
  return out;
}

// Archives holding archives: each level holds `copies` of the level below; the lowest holds
// `copies` files of leafBytes zeros.
std::string NestedBomb(int levels, int copies, size_t leafBytes) {
  std::vector<RawEntry> leaf;
  for (int i = 0; i < copies; ++i)
    leaf.push_back({"z" + std::to_string(i) + ".bin", Zeros(leafBytes)});
  std::string level = RawArchiveBytes(leaf);
  for (int l = 1; l < levels; ++l) {
    std::vector<RawEntry> entries;
    for (int i = 0; i < copies; ++i) entries.push_back({"n" + std::to_string(i) + ".zip", level});
    level = RawArchiveBytes(entries);
  }
  return level;
}

// One archive inside the next, `levels` deep.
std::string DeepNesting(int levels) {
  std::string level = RawArchiveBytes({{"leaf.txt", "leaf"}});
  for (int l = 1; l < levels; ++l)
    level = RawArchiveBytes({{"n.zip", level}, {"leaf.txt", "leaf"}});
  return level;
}

// 40 MB of zeros whose headers claim 40 MB of compressed bytes: by the headers, no compression
// at all. Only the bytes really read count.
std::string LyingHeader() {
  std::string bytes = RawArchiveBytes({{"claims-stored.bin", Zeros(40 << 20)}});
  auto patch = [&](size_t at) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(((40 << 20) >> (8 * i)) & 0xFF);
  };
  patch(18);                             // the local header's compressed size
  patch(bytes.find("PK\x01\x02") + 20);  // the central directory's
  return bytes;
}

struct HostileCase {
  const char* what;
  std::function<std::string()> archive;
  std::function<void(UnpackLimits&)> lower;
  UnpackStop stop;
  const char* says;     // part of the message shown
  uint64_t mostOnDisk;  // bytes on the disk when the unpacking spoke, at most
};

TEST(HostileArchiveTest, EachIsGivenUpAndLeavesNothingBehind) {
  const HostileCase cases[] = {
      {"bomb by total size",
       [] {
         return RawArchiveBytes({{"a.txt", Noise(600000, 1)},
                                 {"b.txt", Noise(600000, 2)},
                                 {"c.txt", Noise(600000, 3)},
                                 {"d.txt", Noise(600000, 4)}});
       },
       [](UnpackLimits& l) { l.ceilingBytes = 1000000; }, UnpackStop::TotalCeiling, "上限",
       1000000 + (1 << 20)},
      {"more than an archive of its size holds",
       [] {
         return RawArchiveBytes(
             {{"a.txt", DescriptionLike(3 << 20)}, {"b.txt", DescriptionLike(3 << 20)}});
       },
       [](UnpackLimits& l) {
         l.allowanceBytes = 1 << 20;
         l.bytesPerArchiveByte = 2;
       },
       UnpackStop::TotalForArchive, "压缩炸弹", 4 << 20},
      {"more than the free space",
       [] {
         return RawArchiveBytes({{"a.txt", Noise(900000, 5)}, {"b.txt", Noise(900000, 6)}});
       },
       [](UnpackLimits& l) { l.freeBytes = 1000000; }, UnpackStop::TotalForDisk, "磁盘空间不够",
       2 << 20},
      {"bomb by ratio",
       [] {
         return RawArchiveBytes({{"zeros.bin", Zeros(40 << 20)}});
       },
       [](UnpackLimits&) {}, UnpackStop::Ratio, "zeros.bin", 5 << 20},
      {"a header that claims no compression", LyingHeader, [](UnpackLimits&) {}, UnpackStop::Ratio,
       "claims-stored.bin", 5 << 20},
      {"bomb by nesting", [] { return NestedBomb(3, 8, 200000); },
       [](UnpackLimits& l) { l.ceilingBytes = 3 << 20; }, UnpackStop::TotalCeiling, "上限",
       5 << 20},
      {"nested too deep", [] { return DeepNesting(6); }, [](UnpackLimits& l) { l.nesting = 3; },
       UnpackStop::Nesting, "n.zip", 1 << 20},
      {"too many entries",
       [] {
         std::vector<RawEntry> many;
         for (int i = 0; i < 60; ++i) many.push_back({"f" + std::to_string(i) + ".txt", "x"});
         return RawArchiveBytes(many);
       },
       [](UnpackLimits& l) { l.entries = 50; }, UnpackStop::Entries, "50", 1 << 20},
      {"too many entries over the levels",
       [] {
         std::vector<RawEntry> inner;
         for (int i = 0; i < 30; ++i) inner.push_back({"f" + std::to_string(i) + ".txt", "x"});
         const std::string nested = RawArchiveBytes(inner);
         return RawArchiveBytes({{"a.zip", nested}, {"b.zip", nested}});
       },
       [](UnpackLimits& l) { l.entries = 50; }, UnpackStop::Entries, "50", 1 << 20},
      {"a climbing name lands on the description",
       [] {
         return RawArchiveBytes(
             {{"../koviInfo.xml", "<kovi>first</kovi>"}, {"koviInfo.xml", "<kovi/>"}});
       },
       [](UnpackLimits&) {}, UnpackStop::DuplicateName, " koviInfo.xml ", 1 << 20},
      {"two names of a nested level land on one",
       [] {
         return RawArchiveBytes(
             {{"koviInfo.xml", "<kovi/>"},
              {"pictureLib.zip", RawArchiveBytes({{"a/x.jpg", "1"}, {"C:\\x.jpg", "2"}})}});
       },
       [](UnpackLimits&) {}, UnpackStop::DuplicateName, " pictureLib/x.jpg ", 1 << 20},
      {"a file and a nested archive land on one folder",
       [] {
         return RawArchiveBytes(
             {{"pictureLib", "a file"}, {"pictureLib.zip", RawArchiveBytes({{"x.jpg", "1"}})}});
       },
       [](UnpackLimits&) {}, UnpackStop::DuplicateName, "pictureLib", 1 << 20},
      {"a name that is no text",
       [] {
         return RawArchiveBytes(
             {{"koviInfo.xml", "<kovi/>"}, {"\xFF\xFE\x1B]0;pwned\x07.jpg", "x"}});
       },
       [](UnpackLimits&) {}, UnpackStop::UndecodableName, "\\xFF\\xFE\\x1B]0;pwned\\x07.jpg",
       1 << 20},
  };
  for (const HostileCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder place;
    WriteFile(place.path() / "editFile.zip", c.archive());
    UnpackLimits limits;
    c.lower(limits);
    WatchingUi ui(place.path() / "editFile");  // what it writes, not the archive
    UnpackOutcome outcome;
    ASSERT_TRUE(UnpackArchive((place.path() / "editFile.zip").string(), ui, limits, outcome));
    EXPECT_EQ(outcome.stop, c.stop);
    EXPECT_FALSE(outcome.complete);
    EXPECT_EQ(ui.messages.size(), 1u) << (ui.messages.empty() ? "" : ui.messages.back());
    const std::string said = ui.messages.empty() ? "" : ui.messages.front();
    EXPECT_NE(said.find(c.says), std::string::npos) << said;
    EXPECT_EQ(said.find('\x1B'), std::string::npos);
    EXPECT_LE(ui.bytesAtFirstMessage, c.mostOnDisk);
    // Everything the unpacking made is gone again, the archive with it.
    EXPECT_TRUE(fs::is_empty(place.path())) << Tree(place.path()).size();
  }
}

// The test setting lowers the limits and never raises them.
TEST(HostileArchiveTest, TheTestSettingOnlyLowersTheLimits) {
  const UnpackLimits defaults;
  {
    ScopedEnv setting("KOVI_UNPACK_LIMITS", "bytes=1000,ratio=5,nesting=2,entries=7,free=99");
    const UnpackLimits lowered = UnpackLimits::FromEnvironment();
    EXPECT_EQ(lowered.ceilingBytes, 1000u);
    EXPECT_EQ(lowered.ratio, 5u);
    EXPECT_EQ(lowered.nesting, 2);
    EXPECT_EQ(lowered.entries, 7u);
    EXPECT_EQ(lowered.freeBytes, 99u);
  }
  {
    ScopedEnv setting("KOVI_UNPACK_LIMITS",
                      "bytes=99999999999999999,ratio=100000,nesting=400,entries=x");
    const UnpackLimits raised = UnpackLimits::FromEnvironment();
    EXPECT_EQ(raised.ceilingBytes, defaults.ceilingBytes);
    EXPECT_EQ(raised.ratio, defaults.ratio);
    EXPECT_EQ(raised.nesting, defaults.nesting);
    EXPECT_EQ(raised.entries, defaults.entries);
  }
}

// A real project with a long video: mostly stored bytes, well inside every bound.
TEST(HostileArchiveTest, ARealProjectComesOutWhole) {
  TempFolder place;
  WriteFile(place.path() / "editFile.zip",
            RawArchiveBytes({{"koviInfo.xml", DescriptionLike(4 << 20)},
                             {"videos.zip", RawArchiveBytes({{"long.flv", Noise(6 << 20, 9)}})},
                             {"pictureLib.zip", RawArchiveBytes({{"a.jpg", Noise(300000, 7)}})}}));
  WatchingUi ui(place.path());
  UnpackOutcome outcome;
  ASSERT_TRUE(UnpackArchive((place.path() / "editFile.zip").string(), ui, UnpackLimits{}, outcome));
  EXPECT_TRUE(outcome.complete);
  EXPECT_EQ(outcome.stop, UnpackStop::None);
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(Tree(place.path()),
            (std::vector<std::string>{"editFile/", "editFile/koviInfo.xml", "editFile/pictureLib/",
                                      "editFile/pictureLib/a.jpg", "editFile/videos/",
                                      "editFile/videos/long.flv"}));
}

}  // namespace
}  // namespace kovi::test
