/*
 * Runs folder deletion, file replacement and leftover removal on real files, and judges them by
 * what is on the disk afterwards as well as by the returned values. Each test works in its own
 * temporary folder and compares a listing with the exact names expected, so a stray file fails it
 * as surely as a lost one. The leftover test needs two processes: a forked child makes its files
 * and exits without cleaning, then the parent makes its own and runs the removal over both sets.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "Kovidesk/base/Leftovers.h"
#include "Kovidesk/base/WorkingTree.h"
#include "Kovidesk/project/FolderOps.h"
#include "TempFolder.h"
#include "TestSupport.h"
#include "platform/AtomicFile.h"
#include "support/ZipTools.h"

namespace fs = std::filesystem;

namespace kovi::test {
namespace {

TEST(FolderOpsTest, DeleteFolderRemovesEverythingButFollowsNoLink) {
  TempFolder temp;
  WriteFile(temp.path() / "keep/precious.txt", "precious");
  WriteFile(temp.path() / "gone/a.txt", "a");
  WriteFile(temp.path() / "gone/sub/locked/b.txt", "b");
  // With no write permission on this folder, an ordinary user cannot unlink b.txt, so deletion has
  // to restore that permission first.
  fs::permissions(temp.path() / "gone/sub/locked", fs::perms::owner_read | fs::perms::owner_exec);
  // If deletion descended through this link, keep/precious.txt would go too; the link itself must
  // go and its target stay.
  fs::create_directory_symlink(temp.path() / "keep", temp.path() / "gone/sub/link");
  fs::create_symlink(temp.path() / "keep/precious.txt", temp.path() / "gone/file-link");

  EXPECT_TRUE(DeleteFolder((temp.path() / "gone").string()));
  EXPECT_EQ(Tree(temp.path()), (std::vector<std::string>{"keep/", "keep/precious.txt"}));
  // The folder is already gone, and a missing folder counts as failure.
  EXPECT_FALSE(DeleteFolder((temp.path() / "gone").string()));
  // A link given as the folder is not a folder to empty.
  fs::create_directory_symlink(temp.path() / "keep", temp.path() / "alias");
  EXPECT_FALSE(DeleteFolder((temp.path() / "alias").string()));
  EXPECT_TRUE(fs::exists(temp.path() / "keep/precious.txt"));
}

TEST(FolderOpsTest, CopyFileReplacingLeavesTheTargetWholeOnFailure) {
  TempFolder temp;
  WriteFile(temp.path() / "source", "new content");
  // Longer than the source, 19 bytes against 11, so overwriting in place without truncation would
  // leave a visible tail.
  WriteFile(temp.path() / "target", "old content, longer");
  EXPECT_TRUE(
      CopyFileReplacing((temp.path() / "source").string(), (temp.path() / "target").string()));
  EXPECT_EQ(ReadFile(temp.path() / "target"), "new content");

  EXPECT_FALSE(
      CopyFileReplacing((temp.path() / "missing").string(), (temp.path() / "target").string()));
  // The folder no/dir does not exist; the listing at the end shows that it was not created either.
  EXPECT_FALSE(
      CopyFileReplacing((temp.path() / "source").string(), (temp.path() / "no/dir/t").string()));
  EXPECT_EQ(ReadFile(temp.path() / "target"), "new content");

  // A link at the target is replaced by the file; what it pointed to stays.
  WriteFile(temp.path() / "pointed", "pointed");
  fs::create_symlink(temp.path() / "pointed", temp.path() / "link");
  EXPECT_TRUE(
      CopyFileReplacing((temp.path() / "source").string(), (temp.path() / "link").string()));
  EXPECT_EQ(ReadFile(temp.path() / "pointed"), "pointed");
  EXPECT_FALSE(fs::is_symlink(temp.path() / "link"));
  // Also proves that neither the successful nor the failed copies left a temporary file behind.
  EXPECT_EQ(Tree(temp.path()), (std::vector<std::string>{"link", "pointed", "source", "target"}));
}

}  // namespace
}  // namespace kovi::test

namespace kovi::test {
namespace {

// A process killed half-way leaves its private working tree and the parts beside its targets;
// the next start removes exactly those, never what a running process (here: this one) has made,
// nor what carries no owner.
TEST(LeftoversTest, AKilledProcessesFilesAreRemovedAndARunningOnesKept) {
  TempFolder temp;
  const fs::path tmp = temp.path() / "tmp", out = temp.path() / "out";
  fs::create_directories(tmp);
  fs::create_directories(out);
  // Set before the fork, so that child and parent both make their working trees in tmp.
  ScopedEnv tmpdir("TMPDIR", tmp.string());
  const std::string base = temp.base() + "installation/";

  const pid_t killed = fork();
  ASSERT_GE(killed, 0);
  if (killed == 0) {
    // Ends as a killed command does: nothing is cleaned on the way out.
    CTemporaryWorkingTree tree(base);
    WriteFile(tree.Paths().ResourcesFolder() + "/koviInfo.xml", "<kovi/>");
    platform::CAtomicFile archive((out / "Spring.kvd").string(),
                                  platform::CAtomicFile::Name::Visible),
        release((out / "Spring.exe").string(), platform::CAtomicFile::Name::Visible),
        picture((out / "Spring.jpg").string());
    // OwnerMark() is called in the child, so this folder's name carries the child's mark, not the
    // parent's.
    bool made = tree.IsReady() && archive.Opened() && release.Opened() && picture.Opened() &&
                fs::create_directory(out / (".site.part-" + OwnerMark() + "a1b2c3"));
    // _exit runs no destructors, so the tree and the parts stay on disk. The exit code tells the
    // parent whether all were made.
    _exit(made ? 0 : 1);
  }
  int status = 0;
  // A dead child keeps its process id until it is waited for, so removal must come after this.
  ASSERT_EQ(waitpid(killed, &status, 0), killed);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // With five entries below the top folder both sides give 6; a second top folder would make the
  // left side larger.
  ASSERT_EQ(Tree(tmp).size(), 1u + Tree(tmp / Tree(tmp).front()).size());  // one tree, laid out

  CTemporaryWorkingTree running(base);
  ASSERT_TRUE(running.IsReady());
  platform::CAtomicFile runningPart((out / "Autumn.kvd").string(),
                                    platform::CAtomicFile::Name::Visible);
  WriteFile(out / "notes.part-abcdef", "no owner named");
  fs::create_directory(tmp / "kovidesk-abcdef");  // made before names carried their owner

  EXPECT_EQ(RemoveLeftoverTrees(tmp.string()), 1);
  // Three unfinished files, for Spring.kvd, Spring.exe and Spring.jpg, plus the site folder.
  EXPECT_EQ(RemoveLeftoverParts(out.string()), 4);
  const std::string runningTree =
      fs::path(running.Paths().WorkingFolder()).parent_path().filename().string();
  std::vector<std::string> trees;
  for (const auto& entry : fs::directory_iterator(tmp))
    trees.push_back(entry.path().filename().string());
  // Directory iteration has no fixed order, so the names are sorted before comparing.
  std::sort(trees.begin(), trees.end());
  EXPECT_EQ(trees, (std::vector<std::string>{runningTree, "kovidesk-abcdef"}));
  std::vector<std::string> parts;
  for (const auto& entry : fs::directory_iterator(out))
    parts.push_back(entry.path().filename().string());
  std::sort(parts.begin(), parts.end());
  EXPECT_EQ(parts, (std::vector<std::string>{fs::path(runningPart.TempPath()).filename().string(),
                                             "notes.part-abcdef"}));
}

}  // namespace
}  // namespace kovi::test
