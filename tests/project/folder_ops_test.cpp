/*
 * Runs DeleteFolder and CopyFileReplacing on real files in a temporary folder and checks both the
 * returned bool and what is left on disk. Each test builds its own tree, and later checks rely on
 * the state earlier calls left behind.
 */
#include <gtest/gtest.h>

#include "Kovidesk/project/FolderOps.h"
#include "TempFolder.h"
#include "ZipTools.h"

namespace fs = std::filesystem;

namespace kovi::test {
namespace {

TEST(FolderOpsTest, DeleteFolderRemovesEverythingButFollowsNoLink) {
  TempFolder temp;
  WriteFile(temp.path() / "keep/precious.txt", "precious");
  WriteFile(temp.path() / "gone/a.txt", "a");
  WriteFile(temp.path() / "gone/sub/locked/b.txt", "b");
  // Without write permission here an ordinary user cannot unlink b.txt, so deletion has to restore
  // access first.
  fs::permissions(temp.path() / "gone/sub/locked", fs::perms::owner_read | fs::perms::owner_exec);
  // Following this link would empty keep/, which lies outside the deleted folder.
  fs::create_directory_symlink(temp.path() / "keep", temp.path() / "gone/sub/link");
  fs::create_symlink(temp.path() / "keep/precious.txt", temp.path() / "gone/file-link");

  EXPECT_TRUE(DeleteFolder((temp.path() / "gone").string()));
  EXPECT_EQ(Tree(temp.path()), (std::vector<std::string>{"keep/", "keep/precious.txt"}));
  // The folder is already gone, so a second delete reports false.
  EXPECT_FALSE(DeleteFolder((temp.path() / "gone").string()));
  // A link given as the folder is not a folder to empty.
  fs::create_directory_symlink(temp.path() / "keep", temp.path() / "alias");
  EXPECT_FALSE(DeleteFolder((temp.path() / "alias").string()));
  EXPECT_TRUE(fs::exists(temp.path() / "keep/precious.txt"));
}

TEST(FolderOpsTest, CopyFileReplacingLeavesTheTargetWholeOnFailure) {
  TempFolder temp;
  WriteFile(temp.path() / "source", "new content");
  // 19 bytes against the source's 11: overwriting without truncation would leave 8 old bytes at
  // the end.
  WriteFile(temp.path() / "target", "old content, longer");
  EXPECT_TRUE(CopyFileReplacing((temp.path() / "source").string(), (temp.path() / "target").string()));
  EXPECT_EQ(ReadFile(temp.path() / "target"), "new content");

  EXPECT_FALSE(CopyFileReplacing((temp.path() / "missing").string(), (temp.path() / "target").string()));
  EXPECT_FALSE(CopyFileReplacing((temp.path() / "source").string(), (temp.path() / "no/dir/t").string()));
  EXPECT_EQ(ReadFile(temp.path() / "target"), "new content");

  // A link at the target is replaced by the file; what it pointed to stays.
  WriteFile(temp.path() / "pointed", "pointed");
  fs::create_symlink(temp.path() / "pointed", temp.path() / "link");
  EXPECT_TRUE(CopyFileReplacing((temp.path() / "source").string(), (temp.path() / "link").string()));
  EXPECT_EQ(ReadFile(temp.path() / "pointed"), "pointed");
  EXPECT_FALSE(fs::is_symlink(temp.path() / "link"));
  // The exact listing also shows that the failed copies left no temporary file and created no
  // "no/" folder.
  EXPECT_EQ(Tree(temp.path()), (std::vector<std::string>{"link", "pointed", "source", "target"}));
}

}  // namespace
}  // namespace kovi::test
