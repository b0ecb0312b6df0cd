#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "TempFolder.h"
#include "platform/FileCopy.h"

namespace fs = std::filesystem;

namespace kovi::test {
namespace {

using platform::Placed;

struct stat StatOf(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
  return info;
}

// On one file system the target is a second name of the source; on another (a memory file
// system, where there is one) it is a file of its own with the source's bytes and permissions.
// Either way an older target is replaced, and a failure leaves it as it was.
TEST(FileCopyTest, LinkOnOneFileSystemCopyAcrossAndNothingOnFailure) {
  TempFolder here;
  WriteFile(here.path() / "source.jpg", "picture bytes");
  fs::permissions(here.path() / "source.jpg", fs::perms::owner_read | fs::perms::group_read);
  WriteFile(here.path() / "target.jpg", "older and longer content");

  EXPECT_EQ(platform::LinkOrCopyReplacing((here.path() / "source.jpg").string(),
                                          (here.path() / "target.jpg").string()),
            Placed::Linked);
  EXPECT_EQ(StatOf(here.path() / "target.jpg").st_ino, StatOf(here.path() / "source.jpg").st_ino);
  EXPECT_EQ(ReadFile(here.path() / "target.jpg"), "picture bytes");

  EXPECT_EQ(platform::LinkOrCopyReplacing((here.path() / "missing.jpg").string(),
                                          (here.path() / "target.jpg").string()),
            Placed::Failed);
  EXPECT_EQ(ReadFile(here.path() / "target.jpg"), "picture bytes");
  EXPECT_EQ(std::distance(fs::directory_iterator(here.path()), fs::directory_iterator()),
            2);  // no scratch left

  struct stat shm {
  }, tmp{};
  if (stat("/dev/shm", &shm) != 0 || stat(here.path().c_str(), &tmp) != 0 ||
      shm.st_dev == tmp.st_dev || access("/dev/shm", W_OK) != 0)
    GTEST_SKIP() << "no second file system to copy across";
  char pattern[] = "/dev/shm/kovi-test-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path elsewhere = fs::path(pattern) / "copy.jpg";
  WriteFile(elsewhere, "older");
  Placed placed =
      platform::LinkOrCopyReplacing((here.path() / "source.jpg").string(), elsewhere.string());
  EXPECT_TRUE(placed == Placed::Copied || placed == Placed::Cloned);
  EXPECT_EQ(ReadFile(elsewhere), "picture bytes");
  EXPECT_EQ(StatOf(elsewhere).st_mode & 0777, 0440u);
  fs::permissions(elsewhere, fs::perms::owner_write, fs::perm_options::add);
  WriteFile(elsewhere, "changed copy");
  EXPECT_EQ(ReadFile(here.path() / "source.jpg"), "picture bytes");
  fs::remove_all(pattern);
}

// Where the kernel cannot copy between the two (a pipe), the bytes are read and written; a source
// that ends early fails the copy.
TEST(FileCopyTest, PipesFallBackToReadAndWriteAndShortSourcesFail) {
  TempFolder here;
  const std::string bytes(300000, 'k');
  for (size_t claimed : {bytes.size(), bytes.size() + 1}) {
    SCOPED_TRACE(claimed);
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    ASSERT_EQ(fcntl(pipeEnds[1], F_SETPIPE_SZ, 1 << 20) >= static_cast<int>(bytes.size()), true);
    ASSERT_EQ(write(pipeEnds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    close(pipeEnds[1]);
    const fs::path target = here.path() / "out.bin";
    int out = open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(out, 0);
    EXPECT_EQ(platform::CopyFileBytes(pipeEnds[0], out, claimed), claimed == bytes.size());
    close(out);
    close(pipeEnds[0]);
    EXPECT_EQ(ReadFile(target), bytes);
  }
}

}  // namespace
}  // namespace kovi::test
