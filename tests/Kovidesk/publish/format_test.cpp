#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "Kovidesk/publish/MagazineWriter.h"
#include "format/MagazineDigests.h"
#include "support/PublishTestSupport.h"
#include "support/StubImages.h"

namespace fs = std::filesystem;
using namespace kovi;
using namespace kovi::test;

namespace kovi::test {
std::vector<uint8_t> TestStub() {
  std::vector<uint8_t> stub = MakeElfImage(MakeStubResources({300, 200, 200}, 0));
  stub.insert(stub.end(), 100, 0);
  return stub;
}
}  // namespace kovi::test

namespace {

class FormatTest : public ::testing::Test {
 protected:
  FormatTest() {
    root = (temp.path() / "MakeData").string();
    fs::create_directories(root);
    project.m_strPayloadRoot = root;
    std::vector<uint8_t> stubBytes = TestStub();
    stub.assign(stubBytes.begin(), stubBytes.end());
    output = (temp.path() / "Spring.exe").string();
  }
  // Writes the stub to the output and appends the staging folder.
  ReleaseResult Publish() {
    WriteFile(output, stub);
    return AppendPayload(project, output, root);
  }

  TempFolder temp;
  std::string root;
  std::string stub;
  std::string output;
  CKoviProject project;
};

// The file names of a folder tree in the order of a depth-first walk of readdir's listing.
void Walk(const std::string& folder, const std::string& prefix, std::vector<std::string>& out) {
  DIR* dir = opendir(folder.c_str());
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (fs::is_directory(folder + "/" + name))
      Walk(folder + "/" + name, prefix + name + "/", out);
    else
      out.push_back(prefix + name);
  }
  closedir(dir);
}

}  // namespace

TEST(ReleaseIdentifierTest, ThirdGroupInLowerCaseAndEverythingElseInUpperCase) {
  platform::Guid guid{0x0abcdef1, 0xabcd, 0xef9a, {0xab, 0xcd, 0xef, 0x01, 0x23, 0x45, 0x67, 0x89}};
  EXPECT_EQ(FormatReleaseIdentifier(guid), "0ABCDEF1ABCDef9aABCDEF0123456789");
  platform::Guid zero{};
  EXPECT_EQ(FormatReleaseIdentifier(zero), std::string(32, '0'));
}

TEST_F(FormatTest, OneFileGivesStubDataDigestTableEntriesAndTrailer) {
  WriteFile(root + "/koviInfo.xml", std::string(1000, 'k'));
  ASSERT_TRUE(Publish().Ok());
  std::string out = ReadFile(output);
  const size_t S = stub.size();
  // The SHA-256 of 1000 letters "k", as sha256sum prints it.
  const std::string table =
      "27fed049cf80e0eff71ab837c82a50327b7677ebda22305d3f353f0989488669 1000 koviInfo.xml\n";
  const size_t T = table.size(), D = S + 1000 + T;
  ASSERT_EQ(out.size(), D + 2 * 264 + 100);
  EXPECT_EQ(out.substr(0, S), stub);
  EXPECT_EQ(out.substr(S, 1000), std::string(1000, 'k'));
  EXPECT_EQ(out.substr(S + 1000, T), table);
  EXPECT_EQ(IntAt(out, D), 1000);
  EXPECT_EQ(IntAt(out, D + 4), static_cast<int32_t>(S));
  EXPECT_EQ(out.substr(D + 8, 256), std::string("koviInfo.xml") + std::string(256 - 12, '\0'));
  EXPECT_EQ(IntAt(out, D + 264), static_cast<int32_t>(T));
  EXPECT_EQ(IntAt(out, D + 268), static_cast<int32_t>(S + 1000));
  EXPECT_EQ(out.substr(D + 272, 256),
            std::string(kDigestTableName) + std::string(256 - kDigestTableName.size(), '\0'));

  std::string trailer = Trailer(out);
  EXPECT_EQ(IntAt(trailer, 0), static_cast<int32_t>(D));
  EXPECT_EQ(IntAt(trailer, 4), 2);
  EXPECT_EQ(trailer.substr(8, 4), "\xFF\xFF\xFF\xFF");
  EXPECT_EQ(trailer.substr(12, 6), "Zentra");
  EXPECT_EQ(trailer.substr(50, 33), "kovi-magazine-compiler-version1.0");
  EXPECT_EQ(trailer.substr(83), std::string(17, '\0'));
  std::string id = trailer.substr(18, 32);
  for (size_t i = 0; i < id.size(); ++i) {
    bool lowerGroup = i >= 12 && i < 16;
    EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(id[i])) ||
                (lowerGroup ? (id[i] >= 'a' && id[i] <= 'f') : (id[i] >= 'A' && id[i] <= 'F')))
        << "character " << i << " of " << id;
  }
  ASSERT_EQ(project.m_entries.size(), 2u);
  EXPECT_EQ(project.m_entries[0].offset, static_cast<int32_t>(S));
}

TEST_F(FormatTest, DirectoryFollowsTheFolderWalkWithSlashNamesAndEmptyFiles) {
  WriteFile(root + "/koviInfo.xml", "<info/>");
  WriteFile(root + "/onLineKoviInfo.xml", "<online/>");
  WriteFile(root + "/pictureLib/a.jpg", "AAAA");
  WriteFile(root + "/pictureLib/empty.jpg", "");
  WriteFile(root + "/videos/deeper/b.flv", "BBBBBB");
  WriteFile(root + "/videos/c.flv", "C");
  ASSERT_TRUE(Publish().Ok());
  std::string out = ReadFile(output);

  std::vector<std::string> expected;
  Walk(root, "", expected);
  std::vector<ReadEntry> entries = ReadDirectory(out);
  // The digest table comes last, after the files it lists.
  ASSERT_FALSE(entries.empty());
  EXPECT_EQ(entries.back().name, kDigestTableName);
  expected.push_back(entries.back().name);
  ASSERT_EQ(entries.size(), expected.size());
  int32_t next = static_cast<int32_t>(stub.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE(entries[i].name);
    EXPECT_EQ(entries[i].name, expected[i]);
    EXPECT_EQ(entries[i].name.find('\\'), std::string::npos);
    EXPECT_EQ(entries[i].field.find_first_not_of('\0', entries[i].name.size()), std::string::npos);
    EXPECT_EQ(entries[i].offset, next);  // data back to back in directory order
    if (i + 1 < entries.size()) {
      EXPECT_EQ(out.substr(entries[i].offset, entries[i].size),
                ReadFile(root + "/" + entries[i].name));
    }
    next += entries[i].size;
  }
  EXPECT_EQ(next, IntAt(Trailer(out), 0));  // the directory starts right after the data
}

TEST_F(FormatTest, TwoReleasesDifferOnlyInTheIdentifier) {
  WriteFile(root + "/koviInfo.xml", "<info/>");
  WriteFile(root + "/pictureLib/a.jpg", "AAAA");
  ASSERT_TRUE(Publish().Ok());
  std::string first = ReadFile(output);
  ASSERT_TRUE(Publish().Ok());
  std::string second = ReadFile(output);
  ASSERT_EQ(first.size(), second.size());
  size_t id = first.size() - 100 + 18;
  EXPECT_NE(first.substr(id, 32), second.substr(id, 32));
  first.replace(id, 32, 32, '-');
  second.replace(id, 32, 32, '-');
  EXPECT_EQ(first, second);
}

TEST_F(FormatTest, EmptyStagingFolderGivesAnEmptyDigestTableAlone) {
  ASSERT_TRUE(Publish().Ok());
  std::string out = ReadFile(output);
  ASSERT_EQ(out.size(), stub.size() + 264 + 100);
  EXPECT_EQ(IntAt(Trailer(out), 0), static_cast<int32_t>(stub.size()));
  std::vector<ReadEntry> entries = ReadDirectory(out);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, kDigestTableName);
  EXPECT_EQ(entries[0].size, 0);
}

// A file in the staging folder by the table's own name is never published: the one entry of that
// name is the writer's table.
TEST_F(FormatTest, AStagedFileCannotTakeTheDigestTablesName) {
  WriteFile(root + "/" + std::string(kDigestTableName), "forged table");
  WriteFile(root + "/koviInfo.xml", "<info/>");
  ASSERT_TRUE(Publish().Ok());
  std::string out = ReadFile(output);
  std::vector<ReadEntry> entries = ReadDirectory(out);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].name, "koviInfo.xml");
  EXPECT_EQ(entries[1].name, kDigestTableName);
  EXPECT_EQ(out.substr(entries[1].offset, entries[1].size),
            DigestTableLine("koviInfo.xml", 7, platform::Sha256Of("<info/>", 7)));
}

TEST_F(FormatTest, NamesUpTo255BytesFitLongerOnesAreRefusedBeforeWriting) {
  // A name is the path below the staging folder: folders make it long.
  std::string folder = std::string(120, 'd') + "/" + std::string(120, 'e') + "/";
  std::string fits = folder + std::string(255 - folder.size(), 'f');
  WriteFile(root + "/" + fits, "x");
  ASSERT_TRUE(Publish().Ok());
  EXPECT_EQ(ReadDirectory(ReadFile(output)).at(0).name, fits);

  WriteFile(root + "/" + fits + "g", "y");
  ReleaseResult result = Publish();
  EXPECT_EQ(result.error, ReleaseError::NameTooLong);
  EXPECT_EQ(result.detail, fits + "g");
  EXPECT_EQ(ReadFile(output), stub);  // nothing appended
  EXPECT_TRUE(project.m_entries.empty());
}

TEST_F(FormatTest, PayloadBeyondTheSigned32BitRangeIsRefusedBeforeWriting) {
  WriteFile(root + "/koviInfo.xml", "<info/>");
  // A sparse file: large on paper, nothing on disk.
  int fd = ::open((root + "/videos.flv").c_str(), O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, (int64_t{1} << 31) - 100 - 264), 0);
  ::close(fd);
  ReleaseResult result = Publish();
  EXPECT_EQ(result.error, ReleaseError::TooLarge);
  EXPECT_EQ(ReadFile(output), stub);
  EXPECT_FALSE(ReleaseErrorMessage(result).empty());
}

TEST(CopyBytesTest, CopiesExactlyTheGivenCountAndFailsOnAShortSource) {
  TempFolder temp;
  std::string big(3 * 1024 * 1024 + 17, '\0');
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
  WriteFile(temp.path() / "big", big);
  int in = ::open((temp.path() / "big").c_str(), O_RDONLY);
  int out = ::open((temp.path() / "out").c_str(), O_WRONLY | O_CREAT, 0644);
  ASSERT_TRUE(CopyBytes(in, out, big.size() - 5));
  EXPECT_FALSE(CopyBytes(in, out, 10));  // only 5 bytes left
  ::close(in);
  ::close(out);
  EXPECT_EQ(ReadFile(temp.path() / "out").substr(0, big.size() - 5), big.substr(0, big.size() - 5));

  // Any readable descriptor will do, a pipe too.
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  ASSERT_EQ(write(pipeFds[1], "piped bytes", 11), 11);
  ::close(pipeFds[1]);
  out = ::open((temp.path() / "piped").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  EXPECT_TRUE(CopyBytes(pipeFds[0], out, 11));
  ::close(pipeFds[0]);
  ::close(out);
  EXPECT_EQ(ReadFile(temp.path() / "piped"), "piped bytes");
}
