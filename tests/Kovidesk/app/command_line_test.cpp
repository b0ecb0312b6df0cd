// Every program's command line as a shell sees it: "--help" answers on standard output with
// exit 0 wherever it runs, wrong use names the fault and exits 2, and a window that cannot open
// for want of a display says so in one line; nothing ends by a signal.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "platform/ChildProcess.h"

namespace kovi {
namespace {

namespace fs = std::filesystem;

enum class Stream { Out, Err };

struct Case {
  std::string program;  // in the runnable tree
  std::vector<std::string> args;
  int exitCode;
  Stream stream;                // where the text goes; the other stream stays empty
  std::string begins;           // how that stream begins
  std::string holds;            // and what else it holds
  const char* language = "en";  // LANGUAGE; null: a desktop that names no language
};

std::string Describe(const Case& c) {
  std::string line = c.program;
  for (const std::string& arg : c.args) line += " " + arg;
  return line;
}

// Runs the case in folder with DISPLAY=display, or with none when display is null; the text of
// the case's stream.
std::string Check(const Case& c, const fs::path& folder, const char* display) {
  // A home of the test's own, so that no language the user chose in the maker counts.
  std::vector<std::string> argv{"env",         "-u", "WAYLAND_DISPLAY", "-u", "LC_ALL", "-u",
                                "LC_MESSAGES", "-C", folder.string()};
  if (!c.language) argv.insert(argv.end(), {"-u", "LANGUAGE"});
  if (!display) argv.insert(argv.end(), {"-u", "DISPLAY"});
  argv.insert(argv.end(), {"HOME=" + folder.string(), "LANG=C.UTF-8"});
  if (c.language) argv.push_back(std::string("LANGUAGE=") + c.language);
  if (display) argv.push_back(std::string("DISPLAY=") + display);
  argv.push_back((fs::path(KOVI_TEST_STAGE_DIR) / c.program).string());
  argv.insert(argv.end(), c.args.begin(), c.args.end());
  platform::ProgramRun run = platform::RunProgram(argv, {.timeLimit = std::chrono::seconds(60)});
  SCOPED_TRACE(Describe(c) + " with DISPLAY=" + (display ? display : "(unset)"));
  EXPECT_EQ(run.outcome, platform::ProgramRun::Outcome::Exited) << run.errors;
  EXPECT_EQ(run.exitCode, c.exitCode) << run.errors;
  const std::string& text = c.stream == Stream::Out ? run.output : run.errors;
  const std::string& other = c.stream == Stream::Out ? run.errors : run.output;
  EXPECT_TRUE(text.starts_with(c.begins)) << text;
  EXPECT_NE(text.find(c.holds), std::string::npos) << text;
  EXPECT_EQ(other, "");
  return text;
}

class CommandLineTest : public ::testing::Test {
 protected:
  CommandLineTest() {
    test::WriteFile(temp.path() / "Spring.kvd", "an archive");
    test::WriteFile(temp.path() / "movie.html", "<html></html>");
  }
  test::TempFolder temp;
  const std::string player = "SoftWareResources/FlashResources/Kovirun/Kovirun.exe";
};

TEST_F(CommandLineTest, HelpAndVersionAnswerWithOrWithoutADisplay) {
  // clang-format off
  const Case cases[] = {
      {"Kovidesk", {"--help"}, 0, Stream::Out, "usage: Kovidesk [PROJECT.kvd]\n",
       "Kovidesk --publish PROJECT.kvd --output NAME [--icon FILE.ico]\n"},
      {"Kovidesk", {"--inspect", "x.exe", "-h"}, 0, Stream::Out, "usage: Kovidesk", "Exit status"},
      {"Kovidesk", {"--version"}, 0, Stream::Out, "Kovidesk ", "."},
      {player, {"--help"}, 0, Stream::Out, "usage: Kovirun.exe [--list | --verify | --browser]\n", "--browser"},
      {"Kovileaf", {"--help"}, 0, Stream::Out, "usage: Kovileaf MOVIE\n", ""},
      {"KoviPriview.exe", {"--help"}, 0, Stream::Out, "usage: KoviPriview.exe MOVIE\n", ""},
      {"KoviRender", {"--help"}, 0, Stream::Out, "usage: KoviRender MOVIE OUT.jpg\n", ""},
      // The source language where the desktop names none.
      {"Kovidesk", {"--help"}, 0, Stream::Out, "用法：Kovidesk [PROJECT.kvd]\n", "退出状态", nullptr},
      {player, {"--help"}, 0, Stream::Out, "用法：Kovirun.exe [--list | --verify | --browser]\n", "--verify     按杂志的摘要", nullptr},
      {"KoviRender", {"--help"}, 0, Stream::Out, "用法：KoviRender MOVIE OUT.jpg\n", "退出状态", nullptr},
  };
  // clang-format on
  const char* display = std::getenv("DISPLAY");
  for (const Case& c : cases) {
    Check(c, temp.path(), nullptr);
    if (display && *display) Check(c, temp.path(), display);
  }
}

TEST_F(CommandLineTest, WrongUseNamesTheFaultAndShowsTheUsage) {
  const std::string usage = "usage: Kovidesk [PROJECT.kvd]\n";
  auto maker = [&](std::vector<std::string> args, std::string problem) {
    return Case{"Kovidesk", std::move(args), 2, Stream::Err, "Kovidesk: " + problem + "\n", usage};
  };
  // clang-format off
  const Case cases[] = {
      maker({"--bogus"}, "unknown option --bogus"),
      maker({"Spring.kvd", "-x"}, "unknown option -x"),
      maker({"--publish"}, "--publish needs a value (PROJECT.kvd)"),
      maker({"--publish", "Spring.kvd"}, "--publish needs --output NAME"),
      maker({"--publish", "Spring.kvd", "--output"}, "--output needs a value (NAME)"),
      maker({"--publish", "Spring.kvd", "--output", "--icon", "a.ico"}, "--output needs a value (NAME)"),
      maker({"--publish", "Spring.kvd", "--output", "a", "--output", "b"}, "--output is given twice"),
      maker({"--publish", "Spring.kvd", "--output", "a", "--list", "b"}, "--list does not go with --publish"),
      maker({"--inspect"}, "--inspect needs a value (FILE)"),
      maker({"--inspect", "a.exe", "b.exe"}, "unexpected argument b.exe"),
      maker({"--output", "a"}, "--output goes with --publish"),
      maker({"Spring.kvd", "--inspect", "a.exe"}, "--inspect must come first"),
      maker({"Spring.kvd", "Autumn.kvd"}, "one project at a time (Autumn.kvd is one too many)"),
      {"Kovidesk", {"--bogus"}, 2, Stream::Err, "Kovidesk: 未知的选项 --bogus\n", "用法：Kovidesk", nullptr},
      {"KoviPriview.exe", {}, 2, Stream::Err, "usage: KoviPriview.exe MOVIE\n", ""},
      {"KoviRender", {"movie.html"}, 2, Stream::Err, "usage: KoviRender MOVIE OUT.jpg\n", ""},
  };
  // clang-format on
  for (const Case& c : cases) Check(c, temp.path(), nullptr);
}

TEST_F(CommandLineTest, AWindowWithoutADisplayIsRefusedInOneLine) {
  const std::string maker = "Kovidesk: no display to open the maker's window on";
  // clang-format off
  const Case cases[] = {
      {"Kovidesk", {}, 1, Stream::Err, maker, ""},
      {"Kovidesk", {"Spring.kvd"}, 1, Stream::Err, maker, ""},
      // A command message is the window's too: neither an option nor a project.
      {"Kovidesk", {"/<command><name>executkovi</name><params>a[CDATA!]b</params></command>"}, 1,
       Stream::Err, maker, ""},
      {"Kovidesk", {"Missing.kvd"}, 1, Stream::Err, "Kovidesk: cannot read the project Missing.kvd\n", ""},
      {"Kovileaf", {"movie.html"}, 1, Stream::Err, "Kovileaf: no display to open the reader's window on", ""},
      {"KoviPriview.exe", {"movie.html"}, 1, Stream::Err, "KoviPriview: no display to show the preview on", ""},
      {player, {}, 1, Stream::Err, "Kovirun: no display to open the magazine's window on", ""},
      {"KoviRender", {"movie.html", "out.jpg"}, 2, Stream::Err, "KoviRender: no display to render on\n", ""},
  };
  // clang-format on
  // No display named, and one named that nothing answers on.
  for (const char* display : {static_cast<const char*>(nullptr), ":1999"}) {
    for (const Case& c : cases) {
      std::string text = Check(c, temp.path(), display);
      EXPECT_EQ(text.find('\n'), text.size() - 1) << Describe(c) << ": not one line: " << text;
    }
  }
}

}  // namespace
}  // namespace kovi
