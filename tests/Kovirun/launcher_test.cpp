// The player's launcher: what it says when the window cannot be had (no web engine, no display),
// in one line of its own, and the window part it carries.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Kovirun/WindowModule.h"
#include "TempFolder.h"
#include "TestSupport.h"
#include "platform/ChildProcess.h"
#include "platform/MappedFile.h"
#include "platform/ResourceSection.h"

namespace kovi {
namespace {

namespace fs = std::filesystem;

fs::path StagedStub() {
  return fs::path(KOVI_TEST_STAGE_DIR) / "SoftWareResources/FlashResources/Kovirun/Kovirun.exe";
}

TEST(PlayerLauncherTest, SaysInOneLineWhyTheWindowCannotOpen) {
  KOVI_REQUIRE_PLAYER_WINDOW();
  // A folder whose copy of the web engine's library is broken; the dynamic loader looks there
  // first, as it would on a machine where the engine is missing.
  test::TempFolder temp;
  test::WriteFile(temp.path() / "lib" / kWebEngineLibrary, "");
  const std::string brokenEngine = "LD_LIBRARY_PATH=" + (temp.path() / "lib").string();
  struct Case {
    std::vector<std::string> environment;
    const char* line;
  } cases[] = {
      {{"DISPLAY=:99", brokenEngine},
       "Kovirun: this magazine cannot be shown: the web engine WebKitGTK "
       "(libwebkit2gtk-4.0.so.37) is not installed or cannot be loaded.\n"},
      {{"-u", "DISPLAY", brokenEngine},
       "Kovirun: no display to open the magazine's window on (DISPLAY is not set).\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> argv{"env", "-u", "WAYLAND_DISPLAY"};
    argv.insert(argv.end(), c.environment.begin(), c.environment.end());
    argv.push_back("LANGUAGE=en");  // the lines as an English desktop reads them
    argv.push_back(StagedStub().string());
    platform::ProgramRun run = platform::RunProgram(argv, {.timeLimit = std::chrono::seconds(30)});
    SCOPED_TRACE(c.environment.front());
    EXPECT_EQ(run.outcome, platform::ProgramRun::Outcome::Exited);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errors, c.line);
    EXPECT_EQ(run.output, "");
  }
}

// In a chroot without /proc the kernel does not say where the program is: the player says it
// cannot read its own file, whatever it was asked, and never that it carries nothing.
TEST(PlayerLauncherTest, WithoutProcItSaysItCannotReadItsOwnFile) {
  KOVI_REQUIRE_PLAYER_WINDOW();
  // A mount namespace of our own, with an empty /proc.
  const std::vector<std::string> withoutProc{
      "unshare", "-rm", "sh", "-c", "mount -t tmpfs none /proc && exec \"$@\"", "-"};
  if (platform::RunProgram({"unshare", "-rm", "true"}, {.timeLimit = std::chrono::seconds(10)})
          .exitCode != 0)
    GTEST_SKIP() << "no user namespaces here";
  for (const char* option : {"--verify", "--list", ""}) {
    std::vector<std::string> argv = withoutProc;
    // The leak checker cannot work without /proc.
    argv.insert(argv.end(), {"env", "-u", "DISPLAY", "ASAN_OPTIONS=detect_leaks=0", "LANGUAGE=en",
                             StagedStub().string()});
    if (*option) argv.push_back(option);
    platform::ProgramRun run = platform::RunProgram(argv, {.timeLimit = std::chrono::seconds(30)});
    SCOPED_TRACE(option);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE((run.output + run.errors).find("cannot read its own file"), std::string::npos)
        << run.output << run.errors;
    EXPECT_EQ((run.output + run.errors).find("carries no"), std::string::npos)
        << run.output << run.errors;
  }
}

TEST(PlayerLauncherTest, CarriesItsWindowPartInItsResources) {
  KOVI_REQUIRE_PLAYER_WINDOW();
  platform::MappedFile stub;
  ASSERT_TRUE(stub.Open(StagedStub().string()));
  auto module =
      platform::FindResource(stub.Bytes(), {0, kWindowModuleType}, {0, kWindowModuleName});
  ASSERT_TRUE(module);
  ASSERT_GE(module->size(), 4u);
  EXPECT_EQ(std::string(module->begin(), module->begin() + 4),
            "\x7f"
            "ELF");
}

TEST(PlayerLauncherTest, AWindowPartThatIsNoModuleIsRefusedWithItsReason) {
  const std::string notAModule = "MZ this is not a shared object";
  for (std::string_view bytes : {std::string_view(notAModule), std::string_view()}) {
    auto loaded = LoadWindowModule({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
    ASSERT_TRUE(std::holds_alternative<std::string>(loaded));
    EXPECT_NE(std::get<std::string>(loaded), "");
  }
}

}  // namespace
}  // namespace kovi
