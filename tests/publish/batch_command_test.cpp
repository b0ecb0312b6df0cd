#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "Kovidesk/project/ProjectFlows.h"
#include "Kovidesk/publish/MagazineInspector.h"
#include "Kovidesk/shell/MainFrameCore.h"
#include "PublishTestSupport.h"
#include "fakes/RecordingFrame.h"
#include "fakes/ScriptedUi.h"
#include "platform/ResourceSection.h"
#include "publish/StubImages.h"

namespace fs = std::filesystem;
using namespace kovi;
using namespace kovi::test;

namespace {

struct Outcome {
  int code = -1;
  std::string out;
  std::string err;
};

// The folder holding the built program, library and player, fixed when the tests are compiled. The
// fixture copies from it, so those have to be built first.
fs::path Stage() {
  return KOVI_TEST_STAGE_DIR;
}

// The maker laid out in its own base folder (as an install would be), run with no display.
class BatchCommandTest : public ::testing::Test {
protected:
  // The base folder has a space in its name, so a command that mentions it must quote it.
  // copy_file creates no parent folders, which is why the player's folder is made before the
  // copies. A missing build product makes copy_file throw, and the test fails before its body
  // runs.
  BatchCommandTest() : base(temp.path() / "Kovi Maker") {
    fs::create_directories(base / "SoftWareResources/FlashResources/Kovirun");
    fs::copy_file(Stage() / "Kovidesk", base / "Kovidesk");
    fs::copy_file(Stage() / "libKovibase.so", base / "libKovibase.so");
    fs::copy_file(Stage() / "SoftWareResources/FlashResources/Kovirun/Kovirun.exe",
                  base / "SoftWareResources/FlashResources/Kovirun/Kovirun.exe");
    for (const char* folder : {"pictureLib", "videos", "audios", "temp", "flash"})
      fs::create_directories(base / "SoftWareResources/FlashResources" / folder);
  }

  Outcome Kovidesk(const std::string& args) {
    return Shell("cd '" + temp.path().string() + "' && env -u DISPLAY '" + (base / "Kovidesk").string() + "' " + args);
  }
  Outcome Shell(const std::string& command) {
    Outcome run;
    fs::path err = temp.path() / "stderr.txt";
    FILE* pipe = popen((command + " 2>'" + err.string() + "'").c_str(), "r");
    std::array<char, 4096> buffer{};
    size_t got;
    while ((got = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) run.out.append(buffer.data(), got);
    int status = pclose(pipe);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.err = ReadFile(err);
    return run;
  }

  // A project saved by a maker on another base folder, with a picture and a video.
  std::string SaveProject() {
    fs::path otherBase = temp.path() / "author";
    AppPaths paths(otherBase.string());
    for (const char* folder : {"pictureLib", "videos", "temp"})
      fs::create_directories(fs::path(paths.ResourcesFolder()) / folder);
    WriteFile(fs::path(paths.ResourcesFolder()) / "pictureLib/cover.jpg", "cover picture");
    WriteFile(fs::path(paths.ResourcesFolder()) / "videos/clip.flv", "clip");
    ScriptedUi ui;
    RecordingFrame frame;
    CMainFrameCore core(paths, ui, frame);
    core.Project().m_strPath = (temp.path() / "Spring Issue.kvd").string();
    core.ProjectFlows().SaveProject(description);
    EXPECT_TRUE(ui.messages.empty());
    return core.Project().m_strPath;
  }

  // Must stay declared before base: members are initialised in declaration order, and base is
  // built from temp.path().
  TempFolder temp;
  fs::path base;
  // References use a backslash between library and name, while the media are saved, and later
  // published, under names with a slash. The tests look for the form that belongs to each place.
  const std::string description =
      "<kovi><coverPage letfBg=\"pictureLib\\cover.jpg\" rightBg=\"\" musicBg=\"\">"
      "<element elementType=\"video\"><commonAttribute name=\"videos\\clip.flv\"/></element>"
      "</coverPage></kovi>";
};

}  // namespace

TEST_F(BatchCommandTest, PublishedProjectIsValidatedByInspectAndRunsAsThePlayer) {
  std::string project = SaveProject();
  ASSERT_TRUE(fs::exists(project));
  std::vector<uint8_t> ico = MakeIco({Pattern(40, 1)});
  WriteFile(temp.path() / "my icon.ico", std::string(ico.begin(), ico.end()));

  Outcome publish = Kovidesk("--publish 'Spring Issue.kvd' --output 'out/Spring' --icon 'my icon.ico'");
  EXPECT_EQ(publish.code, 1);  // no folder "out" yet
  EXPECT_NE(publish.err.find("无法写入杂志文件，发布失败！"), std::string::npos) << publish.err;
  fs::create_directories(temp.path() / "out");
  publish = Kovidesk("--publish 'Spring Issue.kvd' --output 'out/Spring' --icon 'my icon.ico'");
  ASSERT_EQ(publish.code, 0) << publish.err;
  const fs::path magazine = temp.path() / "out/Spring.exe";
  EXPECT_EQ(publish.out, magazine.string() + "\n");
  ASSERT_TRUE(fs::exists(magazine));

  Outcome inspect = Kovidesk("--inspect out/Spring.exe");
  ASSERT_EQ(inspect.code, 0) << inspect.err;
  EXPECT_NE(inspect.out.find("brand:            Zentra\n"), std::string::npos) << inspect.out;
  EXPECT_NE(inspect.out.find("version:          kovi-magazine-compiler-version1.0\n"), std::string::npos);
  EXPECT_NE(inspect.out.find("files:            4\n"), std::string::npos) << inspect.out;
  for (const char* name : {"\tkoviInfo.xml\n", "\tonLineKoviInfo.xml\n", "\tpictureLib/cover.jpg\n", "\tvideos/clip.flv\n"})
    EXPECT_NE(inspect.out.find(name), std::string::npos) << name;

  // The magazine is the player: it runs and finds its own payload.
  std::string bytes = ReadFile(magazine);
  std::vector<uint8_t> image(bytes.begin(), bytes.end());
  EXPECT_EQ(platform::ExtractIconFile(image, 128).size(), 6 + 3 * 16 + 3 * 40u);  // three images of 40 bytes
  Outcome player = Shell("'" + magazine.string() + "' --list");
  EXPECT_EQ(player.code, 0);
  EXPECT_NE(player.out.find("Spring: "), std::string::npos) << player.out;
  EXPECT_NE(player.out.find("13\tpictureLib/cover.jpg\n"), std::string::npos) << player.out;
}

TEST_F(BatchCommandTest, InspectRefusesWhatIsNotAMagazine) {
  WriteFile(temp.path() / "notes.txt", "just text");
  const struct {
    std::string file;
    const char* problem;
  } cases[] = {
      {"notes.txt", "shorter than a trailer"},
      {"'" + (base / "SoftWareResources/FlashResources/Kovirun/Kovirun.exe").string() + "'", "no payload"},
      {"missing.exe", "cannot open"},
  };
  for (const auto& c : cases) {
    Outcome run = Kovidesk("--inspect " + c.file);
    EXPECT_EQ(run.code, 1) << c.file;
    EXPECT_NE(run.err.find("is not a valid published magazine: "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(c.problem), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
}

TEST_F(BatchCommandTest, PublishProblemsAndWrongUseAreReported) {
  std::string project = SaveProject();
  const struct {
    std::string args;
    int code;
    const char* message;
  } cases[] = {
      {"--publish 'Spring Issue.kvd'", 2, "usage: Kovidesk --publish"},
      {"--publish 'Spring Issue.kvd' --output a --output b", 2, "usage:"},
      {"--inspect", 2, "usage:"},
      {"--publish missing.kvd --output x", 1, "cannot read the project"},
      {"--publish 'Spring Issue.kvd' --output x --icon missing.ico", 1, "无法读取图标文件"},
      {"", 1, "the maker's window is not built yet"},
  };
  for (const auto& c : cases) {
    Outcome run = Kovidesk(c.args);
    EXPECT_EQ(run.code, c.code) << c.args;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.args << ": " << run.err;
  }
  EXPECT_FALSE(fs::exists(temp.path() / "x.exe"));
  EXPECT_FALSE(fs::exists(base / "SoftWareResources/FlashResources/MakeData"));
}

TEST_F(BatchCommandTest, DamagedMagazinesFailInspection) {
  std::string project = SaveProject();
  ASSERT_EQ(Kovidesk("--publish 'Spring Issue.kvd' --output good").code, 0);
  std::string good = ReadFile(temp.path() / "good.exe");
  // The trailer is the last 100 bytes, and its first integer is the offset of the directory. The
  // positions of the damage below are computed from these two.
  const size_t trailer = good.size() - 100;
  const size_t directory = static_cast<size_t>(IntAt(good, trailer));
  struct Case {
    const char* what;
    size_t at;
    std::string bytes;
    const char* problem;
  };
  // Each case damages one field. In the trailer, the brand is at 12 and the identifier at 18; its
  // characters 12 to 15 must be lower case, so "A" at 18 + 12 is wrong. In a directory entry, the
  // offset is at 4 and the 256-byte name at 8; 256 letters leave no room for the zero. Flipping a
  // bit of the offset, rather than storing a fixed value, guarantees a change.
  const Case cases[] = {
      {"brand", trailer + 12, "Zentro", "brand"},
      {"identifier case", trailer + 18 + 12, "A", "identifier"},
      {"format value", trailer + 4, std::string("\x03", 1), "format"},
      {"entry offset", directory + 4, std::string(1, static_cast<char>(good[directory + 4] ^ 1)),
       "does not follow"},
      {"name without zero", directory + 8, std::string(256, 'n'), "no terminating zero"},
  };
  for (const auto& c : cases) {
    std::string damaged = good;
    // As many bytes are replaced as are put in, so the file keeps its length and the other fields
    // stay where they were. Each case starts again from the good magazine.
    damaged.replace(c.at, c.bytes.size(), c.bytes);
    WriteFile(temp.path() / "damaged.exe", damaged);
    Outcome run = Kovidesk("--inspect damaged.exe");
    EXPECT_EQ(run.code, 1) << c.what;
    EXPECT_NE(run.err.find(c.problem), std::string::npos) << c.what << ": " << run.err;
  }
  // One byte less at the end shifts the trailer, which is found by counting back from the end, so
  // its fields are read one byte off.
  WriteFile(temp.path() / "damaged.exe", good.substr(0, good.size() - 1));
  EXPECT_EQ(Kovidesk("--inspect damaged.exe").code, 1);
}
