#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "Kovidesk/publish/ReleaseTrailer.h"
#include "Kovirun/PayloadMovieSource.h"
#include "Kovirun/PayloadTable.h"
#include "TempFolder.h"
#include "TestSupport.h"
#include "format/MagazineFormat.h"
#include "platform/MappedFile.h"
#include "platform/ResourceSection.h"

namespace fs = std::filesystem;
using namespace kovi;
using kovi::test::TempFolder;

namespace {

// A hand-made executable: stub bytes, data, entries and a trailer, each written as given so
// that broken files can be made too.
struct HandMade {
  std::string bytes;

  void Add(std::string_view text) { bytes.append(text); }
  void Int(int32_t value) {
    char raw[4];
    StoreInt32(reinterpret_cast<uint8_t*>(raw), value);
    bytes.append(raw, 4);
  }
  // One 264-byte entry; the name is copied into the 256-byte field as is (no zero added).
  void Entry(int32_t size, int32_t offset, std::string_view rawName) {
    Int(size);
    Int(offset);
    std::string field(256, '\0');
    field.replace(0, std::min<size_t>(rawName.size(), 256), rawName.substr(0, 256));
    bytes += field;
  }
  void Trailer(int32_t directory) {
    auto trailer = BuildTrailer(directory, platform::NewGuid());
    bytes.append(reinterpret_cast<const char*>(trailer.data()), trailer.size());
  }
};

std::vector<std::string> Names(const CPayloadTable& table) {
  std::vector<std::string> names;
  for (const auto& entry : table.Entries()) names.emplace_back(entry.name);
  return names;
}

std::string Served(const CPayloadEntry& entry) {
  return std::string(reinterpret_cast<const char*>(entry.data), static_cast<size_t>(entry.size));
}

class PayloadTableTest : public ::testing::Test {
 protected:
  CPayloadTable Load(const HandMade& file) {
    kovi::test::WriteFile(temp.path() / "magazine.exe", file.bytes);
    CPayloadTable table;
    table.LoadPayloadTableFrom((temp.path() / "magazine.exe").string());
    return table;
  }
  TempFolder temp;
};

// A stub followed by a description (bytes 4..9) and a picture (10..22), with their directory.
constexpr int32_t kTwoEntriesDirectory = 23;
HandMade TwoEntries() {
  HandMade file;
  file.Add("STUB");
  file.Add("<xml/>");
  file.Add("picture bytes");
  file.Entry(6, 4, "koviInfo.xml");
  file.Entry(13, 10, "pictureLib/a.jpg");
  file.Trailer(kTwoEntriesDirectory);
  return file;
}

fs::path StagedStub() {
  return fs::path(KOVI_TEST_STAGE_DIR) / "SoftWareResources/FlashResources/Kovirun/Kovirun.exe";
}

}  // namespace

TEST_F(PayloadTableTest, TwoEntriesPointIntoTheMappedFileInDirectoryOrder) {
  HandMade file = TwoEntries();
  CPayloadTable table = Load(file);

  ASSERT_EQ(Names(table), (std::vector<std::string>{"koviInfo.xml", "pictureLib/a.jpg"}));
  EXPECT_EQ(Served(table.Entries()[0]), "<xml/>");
  EXPECT_EQ(Served(table.Entries()[1]), "picture bytes");
  // Names and data are not copied: they point into the one mapping of the file.
  EXPECT_EQ(table.Entries()[1].data - table.Entries()[0].data, 6);
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(table.Entries()[0].name) - table.Entries()[0].data,
            kTwoEntriesDirectory - 4 + 8);
}

TEST_F(PayloadTableTest, FilesWithoutPayloadGiveAnEmptyTable) {
  struct Case {
    const char* what;
    HandMade file;
  };
  std::vector<Case> cases;
  {
    HandMade bare;
    bare.Add("player program");
    bare.Add(std::string(100, '\0'));
    cases.push_back({"bare player: directory offset 0", bare});
  }
  {
    HandMade empty;
    empty.Add("STUB");
    empty.Trailer(4);  // the directory starts where the trailer does
    cases.push_back({"empty directory", empty});
  }
  {
    HandMade negative;
    negative.Add("STUB");
    negative.Trailer(-5);
    cases.push_back({"negative directory offset", negative});
  }
  cases.push_back({"shorter than a trailer", HandMade{std::string(60, 'x')}});
  cases.push_back({"empty file", HandMade{}});
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(Load(c.file).Entries().empty());
  }
}

TEST_F(PayloadTableTest, BadEntriesAreLeftOutAndGoodOnesKept) {
  HandMade file;
  file.Add("STUBdata");
  const int32_t directory = static_cast<int32_t>(file.bytes.size());
  file.Entry(4, 4, "good");
  file.Entry(4, 4, std::string(256, 'n'));  // no zero within the name field
  file.Entry(-1, 4, "negative size");
  file.Entry(4, -4, "negative offset");
  file.Entry(0x7FFFFFFF, 4, "runs past the end");
  file.Entry(10, 10000, "starts past the end");
  file.Entry(0, 8, "empty");
  file.Add(std::string(100, 'p'));  // not a whole entry before the trailer
  file.Trailer(directory);
  EXPECT_EQ(Names(Load(file)), (std::vector<std::string>{"good", "empty"}));

  // A directory offset pointing past the trailer reads no entry at all.
  HandMade beyond;
  beyond.Add("STUB");
  beyond.Trailer(1 << 20);
  EXPECT_TRUE(Load(beyond).Entries().empty());
}

TEST_F(PayloadTableTest, RelativeAndAbsoluteRequestsFollowTheirOwnRules) {
  HandMade file;
  file.Add("S");
  file.Add("INFO");
  file.Add("SWF1");
  file.Add("FLV");
  const int32_t directory = static_cast<int32_t>(file.bytes.size());
  file.Entry(4, 1, "koviInfo.xml");
  file.Entry(4, 5, "pages/1.swf");
  file.Entry(3, 9, "videos/Clip.flv");
  file.Trailer(directory);
  CPayloadTable table = Load(file);

  struct Case {
    bool absolute;
    const char* request;
    const char* answer;  // empty: nothing written
  };
  const Case cases[] = {
      {false, "koviInfo.xml", "INFO"},
      {false, "KOVIINFO.XML", "INFO"},  // relative: case ignored
      {false, "pages\\1.swf", ""},      // relative: separators must match
      {false, "koviInfo.xm", ""},
      {false, "koviInfo.xml.bak", ""},
      {true, "http://pages\\1.swf", "SWF1"},  // absolute: backslashes become "/"
      {true, "http://pages/1.swf", "SWF1"},
      {true, "http://KOVIINFO.XML", ""},         // absolute: case counts
      {true, "file://videos\\Clip.flv", "FLV"},  // any seven-character prefix is dropped
      {true, "http://videos\\clip.flv", ""},
      {true, "http:/", ""},  // shorter than the prefix: empty request
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request);
    std::string written;
    auto write = [&](const uint8_t* data, int32_t size) {
      written.append(reinterpret_cast<const char*>(data), static_cast<size_t>(size));
    };
    int found = c.absolute ? table.AnswerAbsolute(c.request, write)
                           : table.AnswerRelative(c.request, write);
    EXPECT_EQ(written, c.answer);
    EXPECT_EQ(found, *c.answer ? 1 : 0);
  }
}

TEST_F(PayloadTableTest, EveryMatchingEntryIsAnsweredInTableOrder) {
  HandMade file;
  file.Add("S123");
  file.Entry(1, 1, "Notes.TXT");
  file.Entry(1, 2, "other");
  file.Entry(1, 3, "notes.txt");
  file.Trailer(4);
  CPayloadTable table = Load(file);
  std::string written;
  auto write = [&](const uint8_t* data, int32_t size) {
    written.append(reinterpret_cast<const char*>(data), size);
  };
  EXPECT_EQ(table.AnswerRelative("NOTES.txt", write), 2);
  EXPECT_EQ(written, "13");
  written.clear();
  EXPECT_EQ(table.AnswerAbsolute("http://notes.txt", write), 1);
  EXPECT_EQ(written, "3");
  written.clear();
  EXPECT_EQ(table.AnswerRelative(std::string_view("other\0x", 7), write),
            0);  // a zero ends no name early
}

TEST_F(PayloadTableTest, FirstRelativeRequestAloneAsksForTheFocus) {
  HandMade file;
  file.Add("Sx");
  file.Entry(1, 1, "a");
  file.Trailer(2);
  CPayloadTable table = Load(file);
  CPlayerRequests requests(table);
  auto ignore = [](const uint8_t*, int32_t) {};
  requests.OnAbsoluteRequest("http://a", ignore);
  EXPECT_TRUE(requests.OnRelativeRequest("missing", ignore));  // even when nothing is found
  EXPECT_FALSE(requests.OnRelativeRequest("a", ignore));
}

TEST_F(PayloadTableTest, AnswersSayWhereTheirBytesLieInTheOpenExecutable) {
  HandMade file = TwoEntries();
  CPayloadTable table = Load(file);
  CPayloadMovieSource source(table, {});
  struct Case {
    const char* url;
    const char* range;  // nullptr: no Range header
    int status;
    const char* body;
  } cases[] = {
      {"kovi-player://magazine/pictureLib/a.jpg", "bytes=3-7", 206, "ture "},
      {"kovi-player://magazine/pictureLib/a.jpg", "bytes=-5", 206, "bytes"},
      {"kovi-player://magazine/koviInfo.xml", nullptr, 200, "<xml/>"},
      {"kovi-player://magazine/@abs/http%3A%2F%2FpictureLib%5Ca.jpg", "bytes=0-0", 206, "p"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    SchemeRequest request{c.url, "GET",
                          c.range ? std::optional<std::string>(c.range) : std::nullopt};
    SchemeResponse response = source.Serve(request);
    ASSERT_EQ(response.status, c.status);
    EXPECT_EQ(response.Body(), c.body);
    // The engine reads the body from the file: the same bytes must lie there.
    ASSERT_TRUE(response.file);
    std::string fromFile(response.size, '\0');
    ASSERT_EQ(
        pread(response.file->Descriptor(), fromFile.data(), fromFile.size(), response.fileOffset),
        static_cast<ssize_t>(fromFile.size()));
    EXPECT_EQ(fromFile, c.body);
  }

  // A table over bytes in memory has no file: its answers are read from memory.
  CPayloadTable inMemory;
  inMemory.LoadPayloadTableFromView(reinterpret_cast<const uint8_t*>(file.bytes.data()),
                                    static_cast<int64_t>(file.bytes.size()));
  CPayloadMovieSource memorySource(inMemory, {});
  SchemeResponse response = memorySource.Serve({"kovi-player://magazine/koviInfo.xml", "GET", {}});
  EXPECT_EQ(response.Body(), "<xml/>");
  EXPECT_FALSE(response.file);
}

TEST(PlayerCaptionTest, CaptionIsTheFileNameBeforeItsFirstFullStop) {
  EXPECT_EQ(CaptionFromExecutablePath("/mags/Spring.Issue.exe"), "Spring");
  EXPECT_EQ(CaptionFromExecutablePath("/mags/Spring.exe"), "Spring");
  EXPECT_EQ(CaptionFromExecutablePath("/my.mags/Spring"), "Spring");
  EXPECT_EQ(CaptionFromExecutablePath("/mags/.hidden"), "");
}

TEST(PlayerStubTest, ShippedPlayerCarriesNoPayloadButItsIconAndMovie) {
  ASSERT_TRUE(fs::exists(StagedStub())) << StagedStub();
  platform::MappedFile stub;
  ASSERT_TRUE(stub.Open(StagedStub().string()));
  ASSERT_GE(stub.Size(), 100u);
  EXPECT_TRUE(std::all_of(stub.Data() + stub.Size() - 100, stub.Data() + stub.Size(),
                          [](uint8_t b) { return b == 0; }));
  CPayloadTable table;
  table.LoadPayloadTableFrom(StagedStub().string());
  EXPECT_TRUE(table.Entries().empty());

  auto movie = platform::FindResource(stub.Bytes(), {0, "SWF"}, {0, "MOVIE"});
  ASSERT_TRUE(movie);
  EXPECT_NE(std::string(movie->begin(), movie->end()).find("<html"), std::string::npos);
  std::vector<uint8_t> icon = platform::ExtractIconFile(stub.Bytes(), 128);
  ASSERT_GE(icon.size(), 6u);
  EXPECT_EQ(icon[2], 1);  // an icon file
  EXPECT_GE(icon[4], 1);  // with at least one image

  // Bare, the program carries nothing (its window would be empty; asked for a list, it says so).
  KOVI_REQUIRE_PLAYER_WINDOW();  // the words below are the English catalogue's
  std::string command = "LANGUAGE=en '" + StagedStub().string() + "' --list 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char buffer[256];
  std::string output;
  while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
  EXPECT_EQ(pclose(pipe), 0);
  EXPECT_EQ(output, "Kovirun: this magazine carries 0 files:\n");
}
