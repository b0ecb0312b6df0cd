#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Kovidesk/base/AppPaths.h"
#include "Kovidesk/shell/CommandLine.h"
#include "TempFolder.h"

namespace fs = std::filesystem;
using kovi::AppPaths;

namespace {

std::string RunAndCapture(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  std::array<char, 512> buffer{};
  while (fgets(buffer.data(), buffer.size(), pipe) != nullptr) out += buffer.data();
  EXPECT_EQ(WEXITSTATUS(pclose(pipe)), 0);
  return out;
}

// Linux links /proc/self/exe to the running test program, so the helper must lie in the same
// folder as the test binary. The working directory of the test run does not matter.
fs::path HelperProgram() {
  return fs::canonical("/proc/self/exe").parent_path() / "print_locations";
}

}  // namespace

TEST(AppPathsTest, CopiedProgramReportsItsOwnFolderWhateverTheWorkingDirectory) {
  kovi::test::TempFolder temp;
  fs::path folder = temp.path() / "Maker Folder";
  fs::create_directories(folder);
  fs::copy_file(HelperProgram(), folder / "print_locations");

  std::string base = folder.string() + "/";
  std::string expected = base + "\n" + base + "SoftWareResources/FlashResources/koviFlashMake.swf\n" +
                         base + "SoftWareResources/FlashResources/Kovirun/Kovirun.exe\n";
  std::string out = RunAndCapture("cd / && '" + (folder / "print_locations").string() + "' '" +
                                  temp.path().string() + "'");
  // The same three locations twice: changing the working directory changed nothing.
  EXPECT_EQ(out, expected + expected);
}

TEST(AppPathsTest, LocationsDeriveFromTheBaseFolder) {
  AppPaths paths("/opt/kovi");  // a missing trailing slash is added
  EXPECT_EQ(paths.BaseFolder(), "/opt/kovi/");
  EXPECT_EQ(paths.ResourcesFolder(), "/opt/kovi/SoftWareResources/FlashResources/");
  EXPECT_EQ(paths.TemplateWorkingCopy(), "/opt/kovi/SoftWareResources/FlashResources/pageTemplets/pageTemplet.swf");
  EXPECT_EQ(paths.StagingFolder(), "/opt/kovi/SoftWareResources/FlashResources/MakeData");
  EXPECT_EQ(paths.HelpFile(), "/opt/kovi/SoftWareResources/help/KoviHelp.chm");
  EXPECT_EQ(paths.MagazineFolder(), "/opt/kovi/Magazine/");
  EXPECT_EQ(paths.PreviewProgram(), "/opt/kovi/KoviPriview.exe");
  EXPECT_EQ(AppPaths("/").EditingMovie(), "/SoftWareResources/FlashResources/koviFlashMake.swf");
}

TEST(AppPathsTest, LibraryPathsStayInsideTheResourcesFolder) {
  AppPaths paths("/b/");
  const std::string res = "/b/SoftWareResources/FlashResources/";
  struct Case { const char* in; const char* out; } cases[] = {
      {"pictureLib\\a.jpg", "pictureLib/a.jpg"},
      {"videos\\sub\\clip.flv", "videos/sub/clip.flv"},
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
      ASSERT_TRUE(got.has_value()) << c.in;
      EXPECT_EQ(*got, res + c.out) << c.in;
    }
  }
}

TEST(CommandLineTest, DecodeReplacesEveryMarkerWithOneBlank) {
  // Adjacent markers are not merged: two give two blanks. In the last case only the inner marker
  // is complete, so "[CDATA![CDATA!]]" becomes "[CDATA! ]" and the outer characters stay.
  struct Case { const char* in; const char* out; } cases[] = {
      {"", ""},
      {"no markers", "no markers"},
      {"/<command><name>executkovi</name><params><param[CDATA!]name=\"hwnd\"[CDATA!]value=\"12\"[CDATA!]/></params></command>",
       "/<command><name>executkovi</name><params><param name=\"hwnd\" value=\"12\" /></params></command>"},
      {"<p[CDATA!]value=\"a[CDATA!]b\"/>", "<p value=\"a b\"/>"},
      {"[CDATA!][CDATA!]", "  "},
      {"[CDATA![CDATA!]]", "[CDATA! ]"},
  };
  for (const Case& c : cases) EXPECT_EQ(kovi::DecodeCommandLine(c.in), c.out) << c.in;
}

TEST(CommandLineTest, JoinTakesTheArgumentsAfterTheProgramName) {
  const char* none[] = {"Kovidesk"};
  EXPECT_EQ(kovi::JoinCommandLine(1, none), "");
  // The arguments are joined with one blank, which puts a command back together that was split at
  // its blanks.
  const char* two[] = {"Kovidesk", "/<command>", "x"};
  EXPECT_EQ(kovi::JoinCommandLine(3, two), "/<command> x");
}
