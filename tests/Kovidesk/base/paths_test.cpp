/*
 * Checks where the maker looks for its installed files and where it writes its own, and how its
 * command line is joined and decoded. Three tests copy the helper program into a made-up
 * installation, run it through the shell with RunAndCapture and compare its text with what
 * Locations builds from a base and a working folder. The others call the path, layout and command
 * line code in the test's own process. One of them changes environment variables of that process
 * and must put them back for the tests that follow.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Kovidesk/base/AppPaths.h"
#include "Kovidesk/base/WorkingTree.h"
#include "Kovidesk/shell/CommandLine.h"
#include "TempFolder.h"

namespace fs = std::filesystem;
using kovi::AppPaths;

namespace {

// Only standard output is captured; the command's errors go where the test's own do. A failed
// popen gives an empty string, which the callers' comparisons then refuse.
std::string RunAndCapture(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  std::array<char, 512> buffer{};
  while (fgets(buffer.data(), buffer.size(), pipe) != nullptr) out += buffer.data();
  // Closing waits for the command, so it comes after the output is read to its end. A non-zero
  // exit fails the test but still returns the text for the caller to compare.
  EXPECT_EQ(WEXITSTATUS(pclose(pipe)), 0) << command;
  return out;
}

// Used to probe what the machine allows, so a failing command is an answer and not a test failure,
// and its output is dropped.
bool Succeeds(const std::string& command) {
  return WEXITSTATUS(std::system((command + " >/dev/null 2>&1").c_str())) == 0;
}

// Resolves the link to the running test, so the helper must lie beside the test program, whatever
// the working directory is.
fs::path HelperProgram() {
  return fs::canonical("/proc/self/exe").parent_path() / "print_locations";
}

// Single quotes keep a path such as "Maker Folder" one word for the shell. The path itself must
// hold no single quote.
std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// What print_locations prints once: base folder, editing movie, player stub, description file and
// magazine folder.
std::string Locations(const std::string& base, const std::string& working) {
  // Both folders must end in a slash, since names are simply appended. The first three lines come
  // from base and the last two from working; passing the same folder twice describes an
  // installation that is its own working tree.
  const std::string installed = base + "SoftWareResources/FlashResources/";
  return base + "\n" + installed + "koviFlashMake.swf\n" + installed + "Kovirun/Kovirun.exe\n" +
         working + "SoftWareResources/FlashResources/koviInfo.xml\n" + working + "Magazine/\n";
}

}  // namespace

TEST(AppPathsTest, CopiedProgramReportsItsOwnFolderWhateverTheWorkingDirectory) {
  kovi::test::TempFolder temp;
  fs::path folder = temp.path() / "Maker Folder";
  fs::create_directories(folder / "SoftWareResources/FlashResources");
  // The program is copied, not started in place, so the expected base is the copy's folder and not
  // the build's.
  fs::copy_file(HelperProgram(), folder / "print_locations");

  std::string base = folder.string() + "/";
  // The shell moves to "/" first, so a base taken from the working directory would come out wrong.
  std::string out =
      RunAndCapture("cd / && " + Quoted(folder / "print_locations") + " " + Quoted(temp.path()));
  // The same locations twice: changing the working directory changed nothing. The installation
  // can be written, so it is its own working tree.
  EXPECT_EQ(out, Locations(base, base) + Locations(base, base));
}

// The installation belongs to another user: the maker works in the user's own folder, laid out
// and seeded from the installation at the first start, and writes nothing into the installation.
// Write bits do not stop root, so as root the program runs as an unprivileged user, or else on a
// read-only view of the installation.
TEST(AppPathsTest, AReadOnlyInstallationWorksInAPerUserFolder) {
  kovi::test::TempFolder temp;
  // Others need to read and enter the top folder, or the program running as uid 65534 could not
  // reach install and data below it.
  fs::permissions(temp.path(), fs::perms::owner_all | fs::perms::group_read |
                                   fs::perms::group_exec | fs::perms::others_read |
                                   fs::perms::others_exec);
  const fs::path install = temp.path() / "install";
  const fs::path resources = install / "SoftWareResources/FlashResources";
  kovi::test::WriteFile(resources / "pictureLib/seed.jpg", "seed picture");
  kovi::test::WriteFile(resources / "videos/kovivideo.jpg", "fallback picture");
  kovi::test::WriteFile(resources / "buttonTempletes/b.swf", "template");
  kovi::test::WriteFile(resources / "koviInfo.xml", "<installed/>");
  fs::copy_file(HelperProgram(), install / "print_locations");
  const fs::path data = temp.path() / "data";
  fs::create_directories(data);
  const std::string program = Quoted(install / "print_locations");
  // env -i empties the environment, so the tester's own HOME or data folder cannot influence the
  // result.
  const std::string environment = "env -i XDG_DATA_HOME=" + Quoted(data) + " ";

  std::string command;
  if (geteuid() != 0) {
    // Only the resources folder itself loses its write bits; the folders below it keep theirs.
    fs::permissions(resources,
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    command = environment + program;
  } else if (chown(data.c_str(), 65534, 65534) == 0 &&
             Succeeds("setpriv --reuid=65534 --regid=65534 --clear-groups " + program)) {
    // Clearing the groups keeps root's supplementary groups from granting access. The condition
    // above has already given data to this user, because the program must create its working tree
    // there.
    command = "setpriv --reuid=65534 --regid=65534 --clear-groups " + environment + program;
  } else if (Succeeds("unshare -m true")) {
    // The folder is first bound onto itself because only a mount point can be remounted read-only.
    // The mount lives in the private namespace, so the test process does not see it and has
    // nothing to unmount.
    const std::string r = Quoted(resources);
    // The installation's path is the script's $0; the program and its arguments follow.
    command =
        "unshare -m sh -c 'mount --bind \"$0\" \"$0\" && mount -o remount,bind,ro \"$0\" && exec "
        "\"$@\"' " +
        r + " " + environment + program;
  } else {
    // Reached only as root, when neither way of taking away write access works.
    GTEST_SKIP()
        << "neither an unprivileged user (setpriv) nor a private mount namespace (unshare -m) "
           "is available to make the installation read-only";
  }
  // Taken before the captured run, so that whatever the run adds to the installation shows up as a
  // difference.
  std::vector<std::string> installedBefore;
  for (const auto& entry : fs::recursive_directory_iterator(install))
    installedBefore.push_back(entry.path());

  const std::string base = install.string() + "/";
  // The program's folder goes directly below the data home: temp/data gives temp/data/Kovidesk/.
  const std::string working = data.string() + "/Kovidesk/";
  EXPECT_EQ(RunAndCapture(command + " /"), Locations(base, working) + Locations(base, working));

  const fs::path own = data / "Kovidesk/SoftWareResources/FlashResources";
  EXPECT_EQ(kovi::test::ReadFile(own / "pictureLib/seed.jpg"), "seed picture");
  EXPECT_EQ(kovi::test::ReadFile(own / "videos/kovivideo.jpg"), "fallback picture");
  // The made-up installation has no flash, audios or temp folder, so these must be created and
  // cannot have been copied.
  for (const char* folder :
       {"flash", "audios", "temp", "pageTemplets", "buttonTempletes", "videoTemplates"})
    EXPECT_TRUE(fs::is_directory(own / folder)) << folder;
  EXPECT_TRUE(fs::is_directory(data / "Kovidesk/Magazine"));
  EXPECT_FALSE(fs::exists(own / "koviInfo.xml"));  // the installation's description is not taken
  std::vector<std::string> installedAfter;
  for (const auto& entry : fs::recursive_directory_iterator(install))
    installedAfter.push_back(entry.path());
  // Compares the paths and not the contents: an added or removed entry is noticed, a file
  // rewritten in place is not.
  EXPECT_EQ(installedAfter, installedBefore);
}

// An installed copy (marked by its install rules) is left alone even by a user who could write it,
// root among them: a package manager owns those files.
TEST(AppPathsTest, AnInstalledCopyWorksInAPerUserFolderEvenWhenWritable) {
  kovi::test::TempFolder temp;
  const fs::path install = temp.path() / "install";
  kovi::test::WriteFile(install / "SoftWareResources/FlashResources/pictureLib/seed.jpg",
                        "seed picture");
  // This marker decides the case: the folder stays writable, yet the program must not use it as
  // its working tree.
  kovi::test::WriteFile(install / "SoftWareResources/installed", "installed copy\n");
  fs::copy_file(HelperProgram(), install / "print_locations");
  const fs::path data = temp.path() / "data";
  fs::create_directories(data);

  const std::string base = install.string() + "/";
  const std::string working = data.string() + "/Kovidesk/";
  EXPECT_EQ(RunAndCapture("env -i XDG_DATA_HOME=" + Quoted(data) + " " +
                          Quoted(install / "print_locations") + " /"),
            Locations(base, working) + Locations(base, working));
  EXPECT_EQ(
      kovi::test::ReadFile(data / "Kovidesk/SoftWareResources/FlashResources/pictureLib/seed.jpg"),
      "seed picture");
  // Magazine and temp are folders the layout makes in the user's tree, so finding either here
  // would mean it had worked in the installation.
  EXPECT_FALSE(fs::exists(install / "Magazine"));
  EXPECT_FALSE(fs::exists(install / "SoftWareResources/FlashResources/temp"));
}

// With one folder given, the installation and the working tree are the same. With two, every
// location must fall on the right side.
TEST(AppPathsTest, LocationsDeriveFromTheBaseFolder) {
  AppPaths paths("/opt/kovi");  // a missing trailing slash is added
  EXPECT_EQ(paths.BaseFolder(), "/opt/kovi/");
  EXPECT_TRUE(paths.SharesInstalledTree());
  EXPECT_EQ(paths.ResourcesFolder(), "/opt/kovi/SoftWareResources/FlashResources/");
  EXPECT_EQ(paths.InstalledResourcesFolder(), "/opt/kovi/SoftWareResources/FlashResources/");
  EXPECT_EQ(paths.TemplateWorkingCopy(),
            "/opt/kovi/SoftWareResources/FlashResources/pageTemplets/pageTemplet.swf");
  // The staging and temp folders come without a trailing slash while the magazine folder has one,
  // so code that appends a name must mind which it holds.
  EXPECT_EQ(paths.StagingFolder(), "/opt/kovi/SoftWareResources/FlashResources/MakeData");
  EXPECT_EQ(paths.HelpFile(), "/opt/kovi/SoftWareResources/help/KoviHelp.chm");
  EXPECT_EQ(paths.MagazineFolder(), "/opt/kovi/Magazine/");
  EXPECT_EQ(paths.PreviewProgram(), "/opt/kovi/KoviPriview.exe");
  // A base that already ends in a slash gets no second one.
  EXPECT_EQ(AppPaths("/").EditingMovie(), "/SoftWareResources/FlashResources/koviFlashMake.swf");

  // Apart, each location lies in its own tree.
  AppPaths apart("/opt/kovi/", "/home/a/.local/share/Kovidesk");
  EXPECT_FALSE(apart.SharesInstalledTree());
  const std::string installed = "/opt/kovi/SoftWareResources/FlashResources/";
  const std::string working = "/home/a/.local/share/Kovidesk/SoftWareResources/FlashResources/";
  EXPECT_EQ(apart.ResourcesFolder(), working);
  EXPECT_EQ(apart.InstalledResourcesFolder(), installed);
  // The first eight are shipped with the program and lie under /opt/kovi; the last six are the
  // maker's own and lie under the working folder.
  const std::pair<std::string, std::string> locations[] = {
      {apart.EditingMovie(), installed + "koviFlashMake.swf"},
      {apart.TemplateEditorMovie(), installed + "koviFlashTemplete.swf"},
      {apart.PlayerMovie(), installed + "KoviPlayer.swf"},
      {apart.PagePlayerMovie(), installed + "KoviPagePlayer.swf"},
      {apart.CoverPlayerMovie(), installed + "KoviCoverPlayer.swf"},
      {apart.PlayerStub(), installed + "Kovirun/Kovirun.exe"},
      {apart.HelpFile(), "/opt/kovi/SoftWareResources/help/KoviHelp.chm"},
      {apart.PreviewProgram(), "/opt/kovi/KoviPriview.exe"},
      {apart.TemplateWorkingCopy(), working + "pageTemplets/pageTemplet.swf"},
      {apart.KoviInfoFile(), working + "koviInfo.xml"},
      {apart.OnLineKoviInfoFile(), working + "onLineKoviInfo.xml"},
      {apart.StagingFolder(), working + "MakeData"},
      {apart.TempFolder(), working + "temp"},
      {apart.MagazineFolder(), "/home/a/.local/share/Kovidesk/Magazine/"},
  };
  for (const auto& [got, expected] : locations) EXPECT_EQ(got, expected);
}

TEST(AppPathsTest, ThePerUserFolderFollowsTheDataHome) {
  const char* savedXdg = std::getenv("XDG_DATA_HOME");
  const char* savedHome = std::getenv("HOME");
  // The values are copied because setenv may invalidate what getenv returned. Afterwards the two
  // pointers only tell whether a variable was set at all.
  const std::string xdg = savedXdg ? savedXdg : "", home = savedHome ? savedHome : "";
  setenv("XDG_DATA_HOME", "/data/u", 1);
  // The checks here are EXPECT and not ASSERT: an early return would skip the restoring below and
  // leave the changed variables to later tests.
  EXPECT_EQ(AppPaths::PerUserWorkingFolder(), "/data/u/Kovidesk/");
  // A relative data home does not count, so the folder falls back to .local/share under HOME.
  setenv("XDG_DATA_HOME", "relative/is/ignored", 1);
  setenv("HOME", "/home/u", 1);
  EXPECT_EQ(AppPaths::PerUserWorkingFolder(), "/home/u/.local/share/Kovidesk/");
  // A variable that was unset is removed again, since setting it to an empty string would not be
  // the same state.
  if (savedXdg)
    setenv("XDG_DATA_HOME", xdg.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
  if (savedHome)
    setenv("HOME", home.c_str(), 1);
  else
    unsetenv("HOME");
}

TEST(AppPathsTest, LibraryPathsStayInsideTheResourcesFolder) {
  AppPaths paths("/b/");
  const std::string res = "/b/SoftWareResources/FlashResources/";
  // A null out means the path must be refused. Backslashes become slashes, and a ".." segment is
  // refused wherever it stands, even in "a/../b", which would stay inside. "..x.jpg" merely begins
  // with two dots and is accepted.
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"pictureLib\\a.jpg", "pictureLib/a.jpg"},
      {"videos\\sub\\clip.flv", "videos/sub/clip.flv"},
      {"pictureLib/a.jpg", "pictureLib/a.jpg"},
      {"koviInfo.xml", "koviInfo.xml"},
      {"pictureLib\\..x.jpg", "pictureLib/..x.jpg"},
      {"", nullptr},
      {"..\\..\\etc\\passwd", nullptr},
      {"pictureLib\\..\\..\\x", nullptr},
      {"a/../b", nullptr},
      {"\\abs\\x", nullptr},
      {"/etc/passwd", nullptr},
      {"C:\\x.jpg", nullptr},
  };
  for (const Case& c : cases) {
    auto got = paths.ResolveLibraryPath(c.in);
    if (c.out == nullptr) {
      EXPECT_FALSE(got.has_value()) << c.in;
    } else {
      // Has to stop the test, because the next line dereferences the optional.
      ASSERT_TRUE(got.has_value()) << c.in;
      EXPECT_EQ(*got, res + c.out) << c.in;
    }
  }
}

// A file is read from the working tree first, then from the installation; the maker's own files
// and the media libraries only ever from the working tree.
TEST(AppPathsTest, ReadingLooksInTheWorkingTreeThenInTheInstallation) {
  kovi::test::TempFolder temp;
  AppPaths paths(temp.base() + "install", temp.base() + "work");
  const fs::path installed = paths.InstalledResourcesFolder(), working = paths.ResourcesFolder();
  for (const char* file :
       {"koviPlayer.html", "buttonTempletes/both.swf", "buttonTempletes/installed.swf",
        "pageTemplets/t1.swf", "pageTemplets/pageTemplet.swf", "koviInfo.xml",
        "pictureLib/seed.jpg", "MakeData/koviInfo.xml"})
    kovi::test::WriteFile(installed / file, "installed");
  // both.swf now exists in both trees, which shows that the working copy wins; own.jpg exists only
  // in the working tree.
  for (const char* file : {"buttonTempletes/both.swf", "pictureLib/own.jpg"})
    kovi::test::WriteFile(working / file, "working");

  // missing.swf lies in neither tree and still resolves, to its working path, so a value returned
  // does not mean that the file exists.
  const struct {
    const char* in;
    fs::path out;
  } cases[] = {
      {"buttonTempletes\\both.swf", working / "buttonTempletes/both.swf"},
      {"buttonTempletes\\installed.swf", installed / "buttonTempletes/installed.swf"},
      {"koviPlayer.html", installed / "koviPlayer.html"},
      {"pageTemplets/t1.swf", installed / "pageTemplets/t1.swf"},
      {"pictureLib\\own.jpg", working / "pictureLib/own.jpg"},
      {"missing.swf", working / "missing.swf"},
      // Working locations never come from the installation, even when it has such a file.
      {"pageTemplets\\pageTemplet.swf", working / "pageTemplets/pageTemplet.swf"},
      {"koviInfo.xml", working / "koviInfo.xml"},
      {"pictureLib\\seed.jpg", working / "pictureLib/seed.jpg"},
      {"MakeData\\koviInfo.xml", working / "MakeData/koviInfo.xml"},
  };
  for (const auto& c : cases) {
    auto got = paths.ResolveLibraryPath(c.in);
    ASSERT_TRUE(got.has_value()) << c.in;
    EXPECT_EQ(*got, c.out.string()) << c.in;
  }
  EXPECT_FALSE(paths.ResolveLibraryPath("..\\install\\x").has_value());
}

// Telling a first start from a later one matters here: seeding again would bring back pictures the
// author had deleted.
TEST(WorkingTreeTest, FirstLayoutSeedsTheMediaLibrariesOnce) {
  kovi::test::TempFolder temp;
  AppPaths paths(temp.base() + "install", temp.base() + "work");
  const fs::path installed = paths.InstalledResourcesFolder(), working = paths.ResourcesFolder();
  kovi::test::WriteFile(installed / "pictureLib/seed.jpg", "seed");
  kovi::test::WriteFile(installed / "buttonTempletes/b.swf", "template");
  ASSERT_TRUE(kovi::LayOutWorkingTree(paths, true));
  EXPECT_EQ(kovi::test::ReadFile(working / "pictureLib/seed.jpg"), "seed");
  EXPECT_FALSE(
      fs::exists(working / "buttonTempletes/b.swf"));  // read from the installation instead

  // Later starts make missing folders again but bring back no file the author's tree lost.
  fs::remove(working / "pictureLib/seed.jpg");
  // The temp folder goes as well as the seeded file, so the second call has one thing to restore
  // and one to leave alone.
  fs::remove_all(working / "temp");
  ASSERT_TRUE(kovi::LayOutWorkingTree(paths, true));
  EXPECT_TRUE(fs::is_directory(working / "temp"));
  EXPECT_FALSE(fs::exists(working / "pictureLib/seed.jpg"));

  // The installation's own tree is never laid out.
  EXPECT_TRUE(kovi::LayOutWorkingTree(AppPaths(temp.base() + "elsewhere"), true));
  // Paths built from a single folder share the installed tree, so the call above reports success
  // without creating anything.
  EXPECT_FALSE(fs::exists(temp.path() / "elsewhere"));
}

TEST(WorkingTreeTest, ATemporaryTreeIsPrivateAndGoesAwayWithItsOwner) {
  std::string folder;
  {
    kovi::CTemporaryWorkingTree tree("/opt/kovi/");
    ASSERT_TRUE(tree.IsReady());
    // Copied into a string that outlives the block, so the folder can be looked for once the tree
    // is destroyed.
    folder = tree.Paths().WorkingFolder();
    EXPECT_EQ(tree.Paths().BaseFolder(), "/opt/kovi/");
    EXPECT_TRUE(fs::is_directory(tree.Paths().TempFolder()));
    // Exactly mode 0700: the owner has every right, group and others none.
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
    // Created while the first tree still exists, so two running at once must not share a folder.
    kovi::CTemporaryWorkingTree other("/opt/kovi/");
    EXPECT_NE(other.Paths().WorkingFolder(), folder);
    // Leaves a file behind, so the removal has to cope with a tree that is not empty.
    kovi::test::WriteFile(tree.Paths().KoviInfoFile(), "<m/>");
  }
  EXPECT_FALSE(fs::exists(folder));
}

// Each marker gives its own blank, so two in a row give two. In the last case the inner marker is
// replaced and the text around it, "[CDATA!" and "]", stays as it was. A marker inside a quoted
// value is replaced too.
TEST(CommandLineTest, DecodeReplacesEveryMarkerWithOneBlank) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"", ""},
      {"no markers", "no markers"},
      {"/<command><name>executkovi</"
       "name><params><param[CDATA!]name=\"hwnd\"[CDATA!]value=\"12\"[CDATA!]/></params></command>",
       "/<command><name>executkovi</name><params><param name=\"hwnd\" value=\"12\" "
       "/></params></command>"},
      {"<p[CDATA!]value=\"a[CDATA!]b\"/>", "<p value=\"a b\"/>"},
      {"[CDATA!][CDATA!]", "  "},
      {"[CDATA![CDATA!]]", "[CDATA! ]"},
  };
  for (const Case& c : cases) EXPECT_EQ(kovi::DecodeCommandLine(c.in), c.out) << c.in;
}

// The count includes the program name, so 1 means no arguments and gives an empty string. With 3,
// the two arguments are joined by one blank.
TEST(CommandLineTest, JoinTakesTheArgumentsAfterTheProgramName) {
  const char* none[] = {"Kovidesk"};
  EXPECT_EQ(kovi::JoinCommandLine(1, none), "");
  const char* two[] = {"Kovidesk", "/<command>", "x"};
  EXPECT_EQ(kovi::JoinCommandLine(3, two), "/<command> x");
}
