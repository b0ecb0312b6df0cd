/*
 * Exercises atomic file replacement against a real temporary folder, comparing the target's bytes
 * and the folder's full listing before and after each commit. The first test drives one
 * CAtomicFile by hand through write, commit and destruction without a commit. The second runs
 * three writers, the settings store among them, under a lowered file size limit. That limit and
 * the ignored signal belong to the whole process, so they are put back before any result is
 * checked.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "TestSupport.h"
#include "platform/AtomicFile.h"
#include "platform/KeyValueStore.h"

namespace fs = std::filesystem;

namespace kovi::test {
namespace {

using platform::CAtomicFile;
using platform::Durability;

// Directory order is unspecified, so the names are sorted to compare with a fixed list. Dot files
// and subfolders are listed too, so a leftover hidden temporary would show.
std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Until the commit the target keeps its old bytes and the new ones sit under the owner-marked
// name beside it; the commit puts them in whole, with the permissions the old file had.
TEST(AtomicFileTest, TheTargetChangesWholeAtTheCommitAndKeepsItsPermissions) {
  TempFolder here;
  const fs::path target = here.path() / "Spring.kvd";
  WriteFile(target, "old");
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

  for (const CAtomicFile::Name name : {CAtomicFile::Name::Visible, CAtomicFile::Name::Hidden}) {
    CAtomicFile file(target.string(), name);
    ASSERT_TRUE(file.Opened());
    // For process 4321 the hidden form starts with ".Spring.kvd.part-4321-"; six more characters
    // follow, which the size check below counts.
    const std::string prefix = std::string(name == CAtomicFile::Name::Hidden ? "." : "") +
                               "Spring.kvd.part-" + std::to_string(getpid()) + "-";
    const std::string temp = fs::path(file.TempPath()).filename().string();
    EXPECT_EQ(fs::path(file.TempPath()).parent_path(), here.path());
    EXPECT_EQ(temp.rfind(prefix, 0), 0u) << temp;
    EXPECT_EQ(temp.size(), prefix.size() + 6) << temp;
    ASSERT_TRUE(file.Write("new "));
    ASSERT_TRUE(file.Write("bytes"));
    EXPECT_EQ(ReadFile(target), "old");
    ASSERT_TRUE(file.Commit(Durability::Synced));
    EXPECT_EQ(ReadFile(target), "new bytes");
    EXPECT_EQ(Names(here.path()), std::vector<std::string>{"Spring.kvd"});
    EXPECT_EQ(fs::status(target).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // Puts the old bytes back for the next pass and for the uncommitted case after the loop.
    WriteFile(target, "old");
  }
  {
    // The inner scope destroys the file before the checks, so they see what its destructor leaves
    // behind.
    CAtomicFile dropped(target.string());
    ASSERT_TRUE(dropped.Write("never committed"));
  }
  EXPECT_EQ(ReadFile(target), "old");
  EXPECT_EQ(Names(here.path()), std::vector<std::string>{"Spring.kvd"});
}

// A write that fails half-way (the file size limit stands in for a full disk: the writes past
// it fail with EFBIG) leaves the target as it was and no temporary file, for each writer.
TEST(AtomicFileTest, AWriteThatFailsHalfWayLeavesTheTargetAndNoTemporary) {
  TempFolder here;
  const std::string big(1 << 20, 'x');
  struct Writer {
    const char* what;
    fs::path target;
    std::function<bool()> write;
  };
  const fs::path settings = here.path() / "config" / "Kovidesk" / "Kovidesk.ini";
  ScopedEnv config("XDG_CONFIG_HOME", (here.path() / "config").string());
  // Stops the test here unless the settings path lies in the temporary folder, so the user's own
  // settings are not written.
  ASSERT_EQ(platform::UserSettingsFile(), settings.string());
  const Writer writers[] = {
      {"one call", here.path() / "page.xml",
       [&] {
         return platform::WriteFileAtomically((here.path() / "page.xml").string(), big,
                                              Durability::Synced);
       }},
      {"piece by piece", here.path() / "copy.jpg",
       [&] {
         CAtomicFile file((here.path() / "copy.jpg").string(), CAtomicFile::Name::Visible);
         bool ok = true;
         // Write stands before ok, so pieces are still offered after a failure and one failure
         // keeps ok false. Sixteen pieces of 4096 bytes make up the 64 KiB limit; the commit is
         // attempted even so.
         for (size_t at = 0; at < big.size(); at += 4096)
           ok = file.Write(std::string_view(big).substr(at, 4096)) && ok;
         return file.Commit(Durability::Unsynced) && ok;
       }},
      {"settings", settings, [&] { return platform::WriteUserValue("kovi.big", big); }},
  };
  for (const Writer& writer : writers) WriteFile(writer.target, "kovi.old=1\n");

  rlimit previous{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
  // By default SIGXFSZ ends the process; ignored, it lets the write return an error instead.
  auto* const signalBefore = signal(SIGXFSZ, SIG_IGN);
  rlimit small = previous;
  // Only the soft limit drops; the hard one stays, so the old value can be restored without
  // privileges.
  small.rlim_cur = 64 << 10;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  std::vector<bool> results;
  for (const Writer& writer : writers) results.push_back(writer.write());
  setrlimit(RLIMIT_FSIZE, &previous);
  signal(SIGXFSZ, signalBefore);

  for (size_t i = 0; i < std::size(writers); ++i) {
    SCOPED_TRACE(writers[i].what);
    EXPECT_FALSE(results[i]);
    const std::string now = ReadFile(writers[i].target);
    // A plain truth check keeps a failure from printing up to a megabyte of content.
    EXPECT_TRUE(now == "kovi.old=1\n") << now.size() << " bytes: " << now.substr(0, 40);
  }
  EXPECT_EQ(Names(here.path()), (std::vector<std::string>{"config", "copy.jpg", "page.xml"}));
  EXPECT_EQ(Names(settings.parent_path()), std::vector<std::string>{"Kovidesk.ini"});
  // Below the limit the same writers succeed: it was the limit that stopped them.
  EXPECT_TRUE(platform::WriteUserValue("kovi.small", "1"));
  // The old line survives beside the new key, and the failed kovi.big has left nothing.
  EXPECT_EQ(ReadFile(settings), "kovi.old=1\nkovi.small=1\n");
}

}  // namespace
}  // namespace kovi::test
