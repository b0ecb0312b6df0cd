// A published magazine knows whether it is whole: the digest table the maker writes, the check
// of "--verify", and the player answering a damaged file as missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "Kovidesk/publish/MagazineWriter.h"
#include "Kovirun/MagazineNotice.h"
#include "Kovirun/PayloadIntegrity.h"
#include "Kovirun/PayloadMovieSource.h"
#include "Kovirun/PayloadVerification.h"
#include "TempFolder.h"
#include "format/MagazineDigests.h"
#include "language/LanguageChoice.h"
#include "language/MessageCatalogue.h"
#include "language/TextMarker.h"
#include "moviehost/ResponseStream.h"
#include "support/PublishTestSupport.h"

namespace kovi {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::TempFolder;
using test::WriteFile;

constexpr int32_t kBig = CPayloadMovieSource::kCheckWhileServingFrom + 4096;

std::string Pattern(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return bytes;
}

// A magazine published by the maker's writer behind a small stub: a description, two pictures
// and a video large enough to be checked while it is served.
class PayloadIntegrityTest : public ::testing::Test {
 protected:
  PayloadIntegrityTest() {
    const fs::path staging = temp.path() / "staging";
    WriteFile(staging / "koviInfo.xml", "<kovi/>");
    WriteFile(staging / "pictureLib/a.jpg", "first picture's bytes");
    WriteFile(staging / "pictureLib/b.jpg", "second picture's bytes");
    WriteFile(staging / "videos/big.flv", Pattern(kBig));
    WriteFile(magazine, std::string("STUB") + std::string(100, '\0'));
    CKoviProject project;
    project.m_strPayloadRoot = staging.string();
    EXPECT_TRUE(AppendPayload(project, magazine.string(), staging.string()).Ok());
    published = ReadFile(magazine);
  }
  void Rewrite(const std::string& bytes) { WriteFile(magazine, bytes); }
  // The player over the magazine as it now is, counting how often it tells of damage.
  struct Player {
    // The source reads the digest table when it is made: the payload is loaded first.
    explicit Player(const fs::path& magazine)
        : payload([&] {
            auto loaded = std::make_unique<CPayloadTable>();
            loaded->LoadPayloadTableFrom(magazine.string());
            return loaded;
          }()),
          source(*payload, {}) {
      source.OnDamaged([this] { ++told; });
    }
    std::unique_ptr<CPayloadTable> payload;
    CPayloadMovieSource source;
    int told = 0;
  };
  std::unique_ptr<Player> Play(const std::string& bytes) {
    Rewrite(bytes);
    return std::make_unique<Player>(magazine);
  }
  // The report read in English, through the catalogue a published player carries.
  VerifyOutcome Verify() {
    StartCommandLineTranslations(kLanguageEnglish, std::string(KOVI_TEST_STAGE_DIR) + "/locale");
    VerifyOutcome outcome = VerifyMagazine(magazine.string(), "Spring");
    SetTranslateFunction(nullptr);
    SetProgramLanguage(kSourceLanguage);
    return outcome;
  }

  TempFolder temp;
  fs::path magazine = temp.path() / "Spring.exe";
  std::string published;
};

// Reads a response's body as the engine does; false when a read fails.
bool ReadBody(const SchemeResponse& response, std::string& body) {
  GInputStream* stream = NewResponseStream(response);
  std::string buffer(8192, '\0');
  bool ok = true;
  for (;;) {
    GError* error = nullptr;
    gssize got = g_input_stream_read(stream, buffer.data(), buffer.size(), nullptr, &error);
    if (got < 0) g_error_free(error);
    if (got <= 0) {
      ok = got == 0;
      break;
    }
    body.append(buffer, 0, static_cast<size_t>(got));
  }
  g_object_unref(stream);
  return ok;
}

SchemeRequest Get(const std::string& name, std::optional<std::string> range = std::nullopt) {
  return {"kovi-player://magazine/" + name, "GET", std::move(range)};
}

TEST(DigestTableTest, LinesReadBackAndAnythingElseIsRefused) {
  platform::Sha256Digest digest = platform::Sha256Of("abc", 3);
  // The well-known digest of "abc": the library, not our own arithmetic, made it.
  EXPECT_EQ(platform::HexDigest(digest),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  const std::string odd = "odd\\name\nwith a line break";
  auto table = ParseDigestTable(DigestTableLine("pictureLib/a.jpg", 3, digest) +
                                DigestTableLine(odd, 0, platform::Sha256Of("", 0)));
  ASSERT_TRUE(table);
  ASSERT_EQ(table->size(), 2u);
  EXPECT_EQ(table->at("pictureLib/a.jpg").size, 3);
  EXPECT_EQ(table->at("pictureLib/a.jpg").digest, digest);
  EXPECT_EQ(table->at(odd).size, 0);
  EXPECT_TRUE(ParseDigestTable("")) << "an empty payload has an empty table";

  const std::string hex = platform::HexDigest(digest);
  for (const std::string& bad : {
           hex + " 3 a.jpg",                         // no line end
           hex.substr(1) + " 3 a.jpg\n",             // short digest
           std::string(64, 'G') + " 3 a.jpg\n",      // not hexadecimal
           hex + " x a.jpg\n", hex + "  a.jpg\n",    // no size
           hex + " 99999999999 a.jpg\n",             // a size no entry can have
           hex + " 3 \n",                            // no name
           hex + " 3 a\\x\n", hex + " 3 a\\\n",      // an escape the writer never makes
           hex + " 3 a.jpg\n" + hex + " 3 a.jpg\n",  // one name twice
       })
    EXPECT_FALSE(ParseDigestTable(bad)) << bad;
}

TEST_F(PayloadIntegrityTest, TheWriterListsEveryFileLastAndTheMagazineVerifiesWhole) {
  std::vector<test::ReadEntry> entries = test::ReadDirectory(published);
  ASSERT_EQ(entries.size(), 5u);
  EXPECT_EQ(entries.back().name, kDigestTableName);
  auto table = ParseDigestTable(published.substr(entries.back().offset, entries.back().size));
  ASSERT_TRUE(table);
  EXPECT_EQ(table->size(), 4u);
  EXPECT_EQ(table->at("pictureLib/a.jpg").digest, platform::Sha256Of("first picture's bytes", 21));
  EXPECT_EQ(table->at("videos/big.flv").size, kBig);

  VerifyOutcome outcome = Verify();
  EXPECT_EQ(outcome.exitCode, kVerifyWhole);
  EXPECT_EQ(outcome.text, "Spring: all 4 files are whole.\n");
}

TEST_F(PayloadIntegrityTest, VerifyNamesEveryDamagedFileAndWhy) {
  std::string bytes = published;
  test::FlipByteOf(bytes, "pictureLib/a.jpg");
  test::CutFileOf(bytes, "pictureLib/b.jpg", 6);
  test::FlipByteOf(bytes, "videos/big.flv");
  Rewrite(bytes);
  VerifyOutcome outcome = Verify();
  EXPECT_EQ(outcome.exitCode, kVerifyDamaged);
  // One line a damaged file in directory order (the order of the folder walk), then the verdict.
  for (const char* line :
       {"damaged: pictureLib/a.jpg: digest mismatch\n", "damaged: pictureLib/b.jpg: truncated\n",
        "damaged: videos/big.flv: digest mismatch\n"})
    EXPECT_NE(outcome.text.find(line), std::string::npos) << line << outcome.text;
  EXPECT_EQ(std::count(outcome.text.begin(), outcome.text.end(), '\n'), 4) << outcome.text;
  EXPECT_TRUE(
      outcome.text.ends_with("\nSpring: 3 of 4 files are damaged: download the magazine again.\n"))
      << outcome.text;

  // A file the directory lost, and one it gained, are named too.
  bytes = published;
  size_t name = bytes.find("pictureLib/a.jpg", bytes.size() - 100 - 5 * kDirectoryEntrySize);
  ASSERT_NE(name, std::string::npos);
  bytes[name] = 'P';
  Rewrite(bytes);
  outcome = Verify();
  EXPECT_EQ(outcome.exitCode, kVerifyDamaged);
  EXPECT_NE(outcome.text.find("damaged: PictureLib/a.jpg: not in the digest table\n"),
            std::string::npos)
      << outcome.text;
  EXPECT_NE(outcome.text.find("damaged: pictureLib/a.jpg: missing\n"), std::string::npos)
      << outcome.text;
}

TEST_F(PayloadIntegrityTest, BadInputIsToldNeverACrash) {
  struct Case {
    const char* what;
    std::function<void(std::string&)> damage;
    int exitCode;
    const char* says;
    bool noticeAtStart = true;  // the window says so before any file is served
  };
  const std::string bare = ReadFile(fs::path(KOVI_TEST_STAGE_DIR) /
                                    "SoftWareResources/FlashResources/Kovirun/Kovirun.exe");
  const size_t trailer = published.size() - kTrailerSize;
  const size_t table = trailer - kDirectoryEntrySize;  // the digest table's entry
  auto setInt = [](std::string& bytes, size_t at, int32_t value) {
    StoreInt32(reinterpret_cast<uint8_t*>(bytes.data() + at), value);
  };
  const Case cases[] = {
      {"cut short in the middle (an incomplete download)",
       [](std::string& b) { b.resize(b.size() / 2); }, kVerifyDamaged, "end is missing"},
      {"the last byte lost", [](std::string& b) { b.pop_back(); }, kVerifyDamaged,
       "end is missing"},
      {"brand overwritten", [&](std::string& b) { b[trailer + kTrailerBrand] = 'X'; },
       kVerifyDamaged, "end is missing"},
      {"directory offset past the end", [&](std::string& b) { setInt(b, trailer, INT32_MAX); },
       kVerifyDamaged, "end is missing"},
      {"directory offset negative", [&](std::string& b) { setInt(b, trailer, -264); },
       kVerifyDamaged, "end is missing"},
      {"the table's size absurd", [&](std::string& b) { setInt(b, table, INT32_MAX); },
       kVerifyDamaged, "1 entries of the directory point outside"},
      {"the table's size negative", [&](std::string& b) { setInt(b, table, -5); }, kVerifyDamaged,
       "1 entries of the directory point outside"},
      {"a picture's offset absurd",
       [&](std::string& b) { setInt(b, table - 3 * kDirectoryEntrySize + 4, INT32_MAX - 3); },
       kVerifyDamaged, "missing"},
      {"the table's text overwritten",
       [&](std::string& b) { b[static_cast<size_t>(test::IntAt(b, table + 4)) + 3] = '\n'; },
       kVerifyDamaged, "digest table cannot be read"},
      {"the bare player", [&](std::string& b) { b = bare; }, kVerifyUnchecked,
       "carries no magazine", false},
      // Zero tails: a download cut where zeros happen to end it, or preallocated and not yet
      // filled.
      {"the player with zeros behind it",
       [&](std::string& b) { b = bare + std::string(264, '\0'); }, kVerifyDamaged,
       "end is missing"},
      {"the player cut short", [&](std::string& b) { b = bare.substr(0, bare.size() - 1); },
       kVerifyDamaged, "end is missing"},
      {"cut after the stub, zeros after",
       [](std::string& b) { b = std::string("STUB") + std::string(100, '\0'); }, kVerifyDamaged,
       "end is missing"},
      {"preallocated, its last quarter not yet written",
       [](std::string& b) {
         std::fill(b.begin() + static_cast<long>(b.size() * 3 / 4), b.end(), '\0');
       },
       kVerifyDamaged, "end is missing"},
      {"the trailer zeroed",
       [&](std::string& b) { std::fill(b.begin() + static_cast<long>(trailer), b.end(), '\0'); },
       kVerifyDamaged, "end is missing"},
      {"an empty file", [](std::string& b) { b.clear(); }, kVerifyDamaged, "end is missing"},
      {"format field damaged", [&](std::string& b) { setInt(b, trailer + kTrailerFormat, 3); },
       kVerifyDamaged, "end is missing"},
      {"a file's bytes flipped (found when served)",
       [](std::string& b) { test::FlipByteOf(b, "pictureLib/a.jpg"); }, kVerifyDamaged,
       "digest mismatch", false},
  };
  // Cut at every boundary of its structure: the end of the stub, of each file's data, of each
  // directory entry, and inside the trailer; with the rest zero (a download preallocated) or gone.
  std::vector<Case> cuts(std::begin(cases), std::end(cases));
  const size_t directory = static_cast<size_t>(test::IntAt(published, trailer));
  std::vector<size_t> boundaries{4};
  for (size_t entry = directory; entry < trailer; entry += kDirectoryEntrySize) {
    boundaries.push_back(
        static_cast<size_t>(test::IntAt(published, entry + 4) + test::IntAt(published, entry)));
    boundaries.push_back(entry);
  }
  boundaries.insert(boundaries.end(),
                    {trailer, trailer + kTrailerBrand, trailer + kTrailerVersion});
  for (size_t at : boundaries) {
    for (bool zeros : {false, true}) {
      cuts.push_back({zeros ? "zeros from a boundary on" : "cut at a boundary",
                      [at, zeros](std::string& b) {
                        if (zeros)
                          std::fill(b.begin() + static_cast<long>(at), b.end(), '\0');
                        else
                          b.resize(at);
                      },
                      kVerifyDamaged, "end is missing"});
    }
  }
  for (const Case& c : cuts) {
    SCOPED_TRACE(c.what);
    std::string bytes = published;
    c.damage(bytes);
    SCOPED_TRACE(bytes.size());
    auto player = Play(bytes);
    VerifyOutcome outcome = Verify();
    EXPECT_EQ(outcome.exitCode, c.exitCode) << outcome.text;
    EXPECT_NE(outcome.text.find(c.says), std::string::npos) << outcome.text;
    const char* notice = NoticeAtStart(*player->payload, player->source.Integrity());
    EXPECT_EQ(notice ? std::string(notice) : "", c.noticeAtStart ? kDamagedMagazineNotice : "");
    // And the player serves what it still can without tripping over it.
    for (const char* name :
         {"koviInfo.xml", "pictureLib/a.jpg", "videos/big.flv", ":kovi/digests.sha256"}) {
      SchemeResponse response = player->source.Serve(Get(name));
      std::string body;
      if (response.status == 200) ReadBody(response, body);
      EXPECT_LE(body.size(), static_cast<size_t>(kBig));
    }
  }
}

// A magazine published before the table existed: it lists and plays as before, and "--verify"
// says it cannot be checked.
TEST_F(PayloadIntegrityTest, AMagazineWithoutATablePlaysAndSaysItCannotBeChecked) {
  std::string old = "STUB<kovi/>picture";
  const int32_t directory = static_cast<int32_t>(old.size());
  for (const auto& entry :
       {MakeDirectoryEntry(7, 4, "koviInfo.xml"), MakeDirectoryEntry(7, 11, "pictureLib/a.jpg")}) {
    auto raw = EncodeDirectoryEntry(entry);
    old.append(reinterpret_cast<const char*>(raw.data()), raw.size());
  }
  auto trailer = BuildTrailer(directory, platform::NewGuid());
  old.append(reinterpret_cast<const char*>(trailer.data()), trailer.size());
  auto player = Play(old);

  VerifyOutcome outcome = Verify();
  EXPECT_EQ(outcome.exitCode, kVerifyUnchecked);
  EXPECT_EQ(outcome.text,
            "Spring: carries no digest table (published before magazines had one): its 2 files "
            "cannot be checked.\n");
  ASSERT_EQ(player->payload->Entries().size(), 2u);
  SchemeResponse response = player->source.Serve(Get("pictureLib/a.jpg"));
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.Body(), "picture");
}

TEST_F(PayloadIntegrityTest, ThePlayerAnswersADamagedFileAsMissingAndSaysSoOnce) {
  std::string bytes = published;
  test::FlipByteOf(bytes, "pictureLib/a.jpg");
  test::CutFileOf(bytes, "pictureLib/b.jpg", 6);
  auto player = Play(bytes);
  EXPECT_EQ(player->source.Serve(Get("koviInfo.xml")).status, 200);
  EXPECT_EQ(player->told, 0);
  struct Case {
    SchemeRequest request;
    int status;
  } cases[] = {
      {Get("pictureLib/a.jpg"), 404},
      {Get("PICTURELIB/A.JPG"), 404},  // by any name that finds it
      {Get("@abs/http%3A%2F%2FpictureLib%5Ca.jpg"), 404},
      {Get("pictureLib/a.jpg", "bytes=0-3"), 404},  // a part of it too
      {{"kovi-player://magazine/pictureLib/a.jpg", "HEAD", {}}, 404},
      {Get("pictureLib/b.jpg"), 404},
      {Get("pictureLib/b.jpg", "bytes=0-1"), 404},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request.url + " " + c.request.method + " " + c.request.range.value_or(""));
    EXPECT_EQ(player->source.Serve(c.request).status, c.status);
  }
  EXPECT_EQ(player->told, 1);
}

// A large file asked for whole is hashed as it is read: a damaged one never arrives whole, and
// is missing from then on; a whole one is read once and served unchecked afterwards.
TEST_F(PayloadIntegrityTest, ALargeFileIsCheckedWhileItIsServed) {
  for (bool damaged : {false, true}) {
    SCOPED_TRACE(damaged ? "damaged" : "whole");
    std::string bytes = published;
    if (damaged) test::FlipByteOf(bytes, "videos/big.flv");
    auto player = Play(bytes);
    SchemeResponse first = player->source.Serve(Get("videos/big.flv"));
    ASSERT_EQ(first.status, 200);
    EXPECT_TRUE(first.bodyCheck) << "checked on its way, not before";
    std::string body;
    EXPECT_EQ(ReadBody(first, body), !damaged);
    if (damaged)
      EXPECT_LT(body.size(), static_cast<size_t>(kBig));
    else
      EXPECT_EQ(body, Pattern(kBig));
    EXPECT_EQ(player->told, damaged ? 1 : 0);

    SchemeResponse again = player->source.Serve(Get("videos/big.flv", "bytes=0-9"));
    EXPECT_EQ(again.status, damaged ? 404 : 206);
    EXPECT_FALSE(again.bodyCheck);
  }
}

TEST_F(PayloadIntegrityTest, APartOfAnUncheckedLargeFileWaitsForTheWholeCheck) {
  std::string bytes = published;
  test::FlipByteOf(bytes, "videos/big.flv");
  // The first bytes are intact, but the file is not: the part is refused.
  EXPECT_EQ(Play(bytes)->source.Serve(Get("videos/big.flv", "bytes=0-9")).status, 404);
}

}  // namespace
}  // namespace kovi
