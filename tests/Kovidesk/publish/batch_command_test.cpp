#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "Kovidesk/base/TextEncoding.h"
#include "Kovidesk/project/ProjectFlows.h"
#include "Kovidesk/publish/MagazineInspector.h"
#include "Kovidesk/publish/MagazineWriter.h"
#include "Kovidesk/publish/ReleaseFlow.h"
#include "Kovidesk/shell/MainFrameCore.h"
#include "ShellRun.h"
#include "TestSupport.h"
#include "fakes/RecordingFrame.h"
#include "fakes/SavedProject.h"
#include "fakes/ScriptedUi.h"
#include "platform/NamedLock.h"
#include "platform/ResourceSection.h"
#include "support/PublishTestSupport.h"
#include "support/StubImages.h"
#include "support/WindowsArchives.h"
#include "support/ZipTools.h"

namespace fs = std::filesystem;
using namespace kovi;
using namespace kovi::test;

namespace {

using Strings = std::vector<std::string>;

using Outcome = ShellRun;

fs::path Stage() { return KOVI_TEST_STAGE_DIR; }

// The maker laid out in its own base folder (as an install would be), run with no display.
class BatchCommandTest : public ::testing::Test {
 protected:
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
    return Shell("cd '" + temp.path().string() + "' && env -u DISPLAY '" +
                 (base / "Kovidesk").string() + "' " + args);
  }
  Outcome Shell(const std::string& command) {
    return RunShell(command, temp.path() / "stderr.txt");
  }

  // A project saved by a maker on another base folder, with its media (library-relative path,
  // content); by default a picture and a video.
  std::string SaveProject(const std::string& file = "Spring Issue.kvd") {
    return SaveProject(file, description,
                       {{"pictureLib/cover.jpg", "cover picture"}, {"videos/clip.flv", "clip"}});
  }
  std::string SaveProject(const std::string& file, const std::string& text,
                          const std::vector<std::pair<std::string, std::string>>& media) {
    return SaveProjectElsewhere(temp.path() / ("author of " + file), temp.path() / file, text,
                                media);
  }

  // Every file of the installation below its resources folder with its content.
  std::map<std::string, std::string> InstallationFiles() {
    std::map<std::string, std::string> files;
    const fs::path resources = base / "SoftWareResources/FlashResources";
    for (const auto& entry : fs::recursive_directory_iterator(resources)) {
      std::string name = fs::relative(entry.path(), resources).string();
      files[name] = entry.is_regular_file() ? ReadFile(entry.path()) : "<folder>";
    }
    return files;
  }

  // The files a published magazine carries, by name, with their bytes.
  std::map<std::string, std::string> Payload(const fs::path& magazine) {
    std::map<std::string, std::string> files;
    const std::string bytes = ReadFile(magazine);
    MagazineReport report = InspectMagazine(magazine.string());
    EXPECT_TRUE(report.valid) << magazine << ": " << report.problem;
    for (const auto& entry : report.entries)
      files[entry.name] = bytes.substr(entry.offset, entry.size);
    return files;
  }

  TempFolder temp;
  fs::path base;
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

  Outcome publish =
      Kovidesk("--publish 'Spring Issue.kvd' --output 'out/Spring' --icon 'my icon.ico'");
  EXPECT_EQ(publish.code, 1);  // no folder "out" yet, and it is named
  EXPECT_NE(publish.err.find((temp.path() / "out").string() + " 不存在"), std::string::npos)
      << publish.err;
  fs::create_directories(temp.path() / "out");
  publish = Kovidesk("--publish 'Spring Issue.kvd' --output 'out/Spring' --icon 'my icon.ico'");
  ASSERT_EQ(publish.code, 0) << publish.err;
  const fs::path magazine = temp.path() / "out/Spring.exe";
  EXPECT_EQ(publish.out, magazine.string() + "\n");
  ASSERT_TRUE(fs::exists(magazine));

  Outcome inspect = Kovidesk("--inspect out/Spring.exe");
  ASSERT_EQ(inspect.code, 0) << inspect.err;
  EXPECT_NE(inspect.out.find("brand:            Zentra\n"), std::string::npos) << inspect.out;
  EXPECT_NE(inspect.out.find("version:          kovi-magazine-compiler-version1.0\n"),
            std::string::npos);
  EXPECT_NE(inspect.out.find("files:            5\n"), std::string::npos) << inspect.out;
  for (const char* name : {"\tkoviInfo.xml\twhole\n", "\tonLineKoviInfo.xml\twhole\n",
                           "\tpictureLib/cover.jpg\twhole\n", "\tvideos/clip.flv\twhole\n",
                           "\t:kovi/digests.sha256\n", "digests:          every file is whole\n"})
    EXPECT_NE(inspect.out.find(name), std::string::npos) << name;

  // The magazine is the player: it runs and finds its own payload.
  std::string bytes = ReadFile(magazine);
  std::vector<uint8_t> image(bytes.begin(), bytes.end());
  EXPECT_EQ(platform::ExtractIconFile(image, 128).size(),
            6 + 3 * 16 + 3 * 40u);  // three images of 40 bytes
  KOVI_REQUIRE_PLAYER_WINDOW();     // the words below are the English catalogue's
  Outcome player = Shell("LANGUAGE=en '" + magazine.string() + "' --list");
  EXPECT_EQ(player.code, 0);
  EXPECT_NE(player.out.find("Spring: this magazine carries 5 files:\n"), std::string::npos)
      << player.out;
  EXPECT_NE(player.out.find("13\tpictureLib/cover.jpg\n"), std::string::npos) << player.out;
}

// A project saved by a Windows maker publishes with every name in UTF-8, and the published
// description's references find their files in the payload.
TEST_F(BatchCommandTest, WindowsMakerProjectPublishesWithUtf8Names) {
  WindowsProject::Write(temp.path() / "春天.kvd");
  Outcome publish = Kovidesk("--publish 春天.kvd --output 春天");
  ASSERT_EQ(publish.code, 0) << publish.err;
  const std::string bytes = ReadFile(temp.path() / "春天.exe");

  Strings names;
  std::string description;
  for (const ReadEntry& entry : ReadDirectory(bytes)) {
    names.push_back(entry.name);
    if (entry.name == "koviInfo.xml")
      description =
          bytes.substr(static_cast<size_t>(entry.offset), static_cast<size_t>(entry.size));
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (Strings{":kovi/digests.sha256", "audios/背景音乐.mp3", "koviInfo.xml",
                            "onLineKoviInfo.xml", "pictureLib/封面.jpg", "pictureLib/春天 花.jpg",
                            "pictureLib/謀略.png", "videos/访谈.flv"}));
  EXPECT_TRUE(IsValidUtf8(description)) << description;
  EXPECT_NE(description.find("encoding=\"UTF-8\""), std::string::npos) << description;
  // Every media path of the description, with "/" between folder and name, is a payload name;
  // the video's is the absolute form the player strips again.
  for (const auto& media : WindowsProject::Files()) {
    const std::string reference = media.library + "\\" + media.name;
    const bool video = media.library == "videos";
    EXPECT_NE(description.find((video ? "\"http://" : "\"") + reference + "\""), std::string::npos)
        << reference;
    EXPECT_TRUE(std::binary_search(names.begin(), names.end(), media.library + "/" + media.name))
        << reference;
  }

  Outcome inspect = Kovidesk("--inspect 春天.exe");
  ASSERT_EQ(inspect.code, 0) << inspect.err;
  EXPECT_NE(inspect.out.find("\tpictureLib/封面.jpg\twhole\n"), std::string::npos) << inspect.out;
}

// A magazine published by a Windows maker carries code page 936 names: the inspector prints them
// readably, and a duplicate among them is named readably too.
TEST_F(BatchCommandTest, InspectPrintsWindowsMakerPayloadNamesReadably) {
  const fs::path root = temp.path() / "MakeData";
  WriteFile(root / "koviInfo.xml", "<m/>");
  WriteFile(root / "pictureLib" / Gbk("封面.jpg"), "cover");
  WriteFile(root / "pictureLib" / Gbk("謀略.png"), "plan");
  CKoviProject project;
  project.m_strPayloadRoot = root.string();
  std::vector<uint8_t> stub = TestStub();
  const std::string output = (temp.path() / "windows.exe").string();
  WriteFile(output, std::string(stub.begin(), stub.end()));
  ASSERT_TRUE(AppendPayload(project, output, root.string()).Ok());

  Outcome inspect = Kovidesk("--inspect windows.exe");
  ASSERT_EQ(inspect.code, 0) << inspect.err;
  for (const char* name : {"\tkoviInfo.xml\twhole\n", "\tpictureLib/封面.jpg\twhole\n",
                           "\tpictureLib/謀略.png\twhole\n"})
    EXPECT_NE(inspect.out.find(name), std::string::npos) << name << inspect.out;
  EXPECT_TRUE(IsValidUtf8(inspect.out)) << inspect.out;
}

TEST_F(BatchCommandTest, InspectRefusesWhatIsNotAMagazine) {
  WriteFile(temp.path() / "notes.txt", "just text");
  // The player with zeros behind it: a download preallocated and cut short, not the bare player.
  WriteFile(temp.path() / "cut.exe",
            ReadFile(base / "SoftWareResources/FlashResources/Kovirun/Kovirun.exe") +
                std::string(264, '\0'));
  const struct {
    std::string file;
    const char* problem;
  } cases[] = {
      {"notes.txt", "shorter than a trailer"},
      {"'" + (base / "SoftWareResources/FlashResources/Kovirun/Kovirun.exe").string() + "'",
       "no payload"},
      {"missing.exe", "cannot open"},
      {"cut.exe", "damaged: the directory offset is not positive"},
  };
  for (const auto& c : cases) {
    Outcome run = Kovidesk("--inspect " + c.file);
    EXPECT_EQ(run.code, 1) << c.file;
    EXPECT_NE(run.err.find("不是有效的已发布杂志："), std::string::npos) << run.err;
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
      {"--publish 'Spring Issue.kvd'", 2, "Kovidesk: --publish 需要 --output NAME\n用法："},
      {"--publish 'Spring Issue.kvd' --output a --output b", 2, "用法："},
      {"--inspect", 2, "用法："},
      {"--publish missing.kvd --output x", 1, "无法读取项目"},
      {"--publish 'Spring Issue.kvd' --output x --icon missing.ico", 1, "无法读取图标文件"},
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
  const size_t trailer = good.size() - 100;
  const size_t directory = static_cast<size_t>(IntAt(good, trailer));
  struct Case {
    const char* what;
    size_t at;
    std::string bytes;
    const char* problem;
  };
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
    damaged.replace(c.at, c.bytes.size(), c.bytes);
    WriteFile(temp.path() / "damaged.exe", damaged);
    Outcome run = Kovidesk("--inspect damaged.exe");
    EXPECT_EQ(run.code, 1) << c.what;
    EXPECT_NE(run.err.find(c.problem), std::string::npos) << c.what << ": " << run.err;
  }
  WriteFile(temp.path() / "damaged.exe", good.substr(0, good.size() - 1));
  EXPECT_EQ(Kovidesk("--inspect damaged.exe").code, 1);
}

// A picture with one byte flipped and another cut short in transit: the published magazine's
// "--verify" and the maker's "--inspect" both name them and why; the untouched magazine is whole.
TEST_F(BatchCommandTest, VerifyAndInspectNameTheDamagedFilesOfAPublishedMagazine) {
  KOVI_REQUIRE_PLAYER_WINDOW();  // the published player's words are its English catalogue's
  const std::string text =
      "<kovi><coverPage letfBg=\"pictureLib\\cover.jpg\" rightBg=\"pictureLib\\back.jpg\" "
      "musicBg=\"\">"
      "</coverPage></kovi>";
  SaveProject("Spring Issue.kvd", text,
              {{"pictureLib/cover.jpg", "cover picture bytes"},
               {"pictureLib/back.jpg", "back picture bytes"}});
  ASSERT_EQ(Kovidesk("--publish 'Spring Issue.kvd' --output Spring").code, 0);
  const fs::path magazine = temp.path() / "Spring.exe";
  // The published player's report as an English desktop reads it, then as a Chinese one.
  Outcome whole = Shell("LANGUAGE=en '" + magazine.string() + "' --verify");
  EXPECT_EQ(whole.code, 0) << whole.out << whole.err;
  EXPECT_EQ(whole.out, "Spring: all 4 files are whole.\n");
  EXPECT_EQ(Shell("LANGUAGE=zh_CN '" + magazine.string() + "' --verify").out,
            "Spring：全部 4 个文件完好。\n");

  std::string bytes = ReadFile(magazine);
  FlipByteOf(bytes, "pictureLib/cover.jpg");
  CutFileOf(bytes, "pictureLib/back.jpg", 4);
  WriteFile(magazine, bytes);
  Outcome verify = Shell("LANGUAGE=en '" + magazine.string() + "' --verify");
  EXPECT_EQ(verify.code, 1);
  EXPECT_NE(verify.out.find("damaged: pictureLib/cover.jpg: digest mismatch\n"), std::string::npos)
      << verify.out;
  EXPECT_NE(verify.out.find("damaged: pictureLib/back.jpg: truncated\n"), std::string::npos)
      << verify.out;
  EXPECT_NE(verify.out.find("Spring: 2 of 4 files are damaged: download the magazine again.\n"),
            std::string::npos)
      << verify.out;

  Outcome inspect = Kovidesk("--inspect Spring.exe");
  EXPECT_EQ(inspect.code, 1);
  EXPECT_NE(inspect.out.find("\tpictureLib/cover.jpg\tdigest mismatch\n"), std::string::npos)
      << inspect.out;
  EXPECT_NE(inspect.out.find("\tpictureLib/back.jpg\ttruncated\n"), std::string::npos)
      << inspect.out;
  EXPECT_NE(inspect.out.find("\tkoviInfo.xml\twhole\n"), std::string::npos) << inspect.out;
  EXPECT_NE(inspect.out.find("digests:          2 files damaged or missing\n"), std::string::npos)
      << inspect.out;
  EXPECT_NE(inspect.err.find("已损坏"), std::string::npos) << inspect.err;
}

// Projects that cannot be opened publish nothing: the reason is named, the exit code is 1, and
// neither an output file nor anything in the installation is written.
TEST_F(BatchCommandTest, AProjectThatCannotBeOpenedPublishesNothing) {
  const std::string good = ReadFile(SaveProject());
  WriteFile(base / "SoftWareResources/FlashResources/koviInfo.xml", "<the magazine being edited/>");
  WriteFile(base / "SoftWareResources/FlashResources/pictureLib/cover.jpg",
            "the installation's cover");
  const auto before = InstallationFiles();
  const struct {
    const char* name;
    std::string content;
  } cases[] = {
      {"garbage.kvd", "this is not an archive"},
      {"truncated.kvd", good.substr(0, good.size() / 2)},
      {"empty.kvd", ""},
  };
  fs::create_directories(temp.path() / "out");
  for (const auto& c : cases) {
    WriteFile(temp.path() / c.name, c.content);
    Outcome run = Kovidesk(std::string("--publish ") + c.name + " --output out/magazine");
    EXPECT_EQ(run.code, 1) << c.name;
    EXPECT_EQ(run.out, "") << c.name;
    EXPECT_NE(run.err.find("打开杂志失败！"), std::string::npos) << c.name << ": " << run.err;
    EXPECT_NE(run.err.find(c.name + std::string(" 无法作为杂志项目打开")), std::string::npos)
        << c.name << ": " << run.err;
    EXPECT_TRUE(fs::is_empty(temp.path() / "out")) << c.name;
    EXPECT_EQ(InstallationFiles(), before) << c.name;
  }
  EXPECT_NE(Kovidesk("--publish garbage.kvd --output out/magazine")
                .err.find("* Failed to open folders.zip"),
            std::string::npos);
}

// Hostile projects, made here: bombs past the unpacking limits (lowered by the test setting),
// entries that land on one name, a name that is no text. Publish and export both exit 1 naming
// the reason, write nothing, and leave no private working tree in the temporary folder.
TEST_F(BatchCommandTest, HostileProjectsAreRefusedAndLeaveNothing) {
  const std::string description = "<kovi/>";
  std::vector<RawEntry> many;
  for (int i = 0; i < 40; ++i) many.push_back({"f" + std::to_string(i) + ".txt", "x"});
  const struct {
    const char* what;
    std::string archive;
    const char* limits;
    const char* says;
  } cases[] = {
      {"bomb by size",
       RawArchiveBytes({{"koviInfo.xml", description}, {"a.bin", std::string(3 << 20, 'a')}}),
       "bytes=1000000", "上限"},
      {"bomb by ratio",
       RawArchiveBytes({{"koviInfo.xml", description}, {"zeros.bin", std::string(40 << 20, '\0')}}),
       "", "zeros.bin"},
      {"bomb by nesting",
       RawArchiveBytes(
           {{"koviInfo.xml", description},
            {"a.zip", RawArchiveBytes({{"b.zip", RawArchiveBytes({{"c.txt", "deep"}})}})}}),
       "nesting=2", "b.zip"},
      {"too many entries", RawArchiveBytes(many), "entries=20", "20"},
      {"two entries on one name",
       RawArchiveBytes({{"../koviInfo.xml", "<kovi>1</kovi>"}, {"koviInfo.xml", description}}), "",
       "koviInfo.xml"},
      {"a name that is no text",
       RawArchiveBytes({{"koviInfo.xml", description}, {"\xFF\xFE.jpg", "x"}}), "",
       "\\xFF\\xFE.jpg"},
  };
  const fs::path scratch = temp.path() / "scratch";
  fs::create_directories(scratch);
  fs::create_directories(temp.path() / "out");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(temp.path() / "hostile.kvd", c.archive);
    for (const char* command : {"--publish hostile.kvd --output out/magazine",
                                "--export-web hostile.kvd --output out/site"}) {
      Outcome run = Shell("cd '" + temp.path().string() + "' && env -u DISPLAY TMPDIR='" +
                          scratch.string() + "' KOVI_UNPACK_LIMITS='" + c.limits + "' '" +
                          (base / "Kovidesk").string() + "' " + command);
      EXPECT_EQ(run.code, 1) << command;
      EXPECT_EQ(run.out, "") << command;
      EXPECT_NE(run.err.find(c.says), std::string::npos) << command << ": " << run.err;
      EXPECT_NE(run.err.find("无法作为杂志项目打开"), std::string::npos)
          << command << ": " << run.err;
      EXPECT_TRUE(fs::is_empty(temp.path() / "out")) << command;
      EXPECT_TRUE(fs::is_empty(scratch)) << command;
    }
  }
}

// Two releases to one file at once: the second is refused with a word instead of both saying
// they made the magazine; once the first is done, the file can be published again.
TEST_F(BatchCommandTest, ASecondPublishToTheSameFileAtOnceIsRefused) {
  SaveProject();
  fs::create_directories(temp.path() / "out");
  {
    platform::NamedLock first;  // a release writing out/Spring.exe right now
    ASSERT_TRUE(first.TryAcquire(PublishLockName((temp.path() / "out/Spring.exe").string())));
    Outcome second = Kovidesk("--publish 'Spring Issue.kvd' --output out/Spring");
    EXPECT_EQ(second.code, 1);
    EXPECT_EQ(second.out, "");
    EXPECT_NE(second.err.find("另一个发布正在写同一个杂志文件"), std::string::npos) << second.err;
    EXPECT_TRUE(fs::is_empty(temp.path() / "out"));
    // Another name in the same folder is not held up.
    EXPECT_EQ(Kovidesk("--publish 'Spring Issue.kvd' --output out/Other").code, 0);
  }
  EXPECT_EQ(Kovidesk("--publish 'Spring Issue.kvd' --output out/Spring").code, 0);
}

// A full disk is told as a full disk, naming the file asked for (not a temporary one that is gone
// by then), and nothing is left on it. The disk is a small file system of a namespace of our own.
TEST_F(BatchCommandTest, AFullDiskIsToldAsAFullDisk) {
  if (std::system("unshare -rm true 2>/dev/null") != 0) GTEST_SKIP() << "no user namespaces here";
  SaveProject("Spring Issue.kvd", description,
              {{"pictureLib/cover.jpg", std::string(3 << 20, 'c')}, {"videos/clip.flv", "clip"}});
  fs::create_directories(temp.path() / "small");
  Outcome run = Shell("cd '" + temp.path().string() +
                      "' && unshare -rm sh -c 'mount -t tmpfs -o size=1m none small && "
                      "env -u DISPLAY \"$0\" --publish \"Spring Issue.kvd\" --output small/Spring; "
                      "echo \"exit $?\"; ls -A small' '" +
                      (base / "Kovidesk").string() + "'");
  EXPECT_NE(run.out.find("exit 1\n"), std::string::npos) << run.out << run.err;
  EXPECT_TRUE(run.out.ends_with("exit 1\n")) << "something was left: " << run.out;
  EXPECT_NE(run.err.find("磁盘已满"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("small/Spring.exe\n"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find(".part-"), std::string::npos) << run.err;
}

// What a batch command says, the archive's own messages with their caption included, is in the
// maker's language.
TEST_F(BatchCommandTest, TheReasonIsToldInTheMakersLanguage) {
  fs::copy(Stage() / "locale", base / "locale", fs::copy_options::recursive);  // its catalogues
  WriteFile(temp.path() / "twice.kvd",
            RawArchiveBytes({{"../koviInfo.xml", "<kovi>1</kovi>"}, {"koviInfo.xml", "<kovi/>"}}));
  Outcome run = Shell("cd '" + temp.path().string() + "' && env -u DISPLAY LANGUAGE=en '" +
                      (base / "Kovidesk").string() + "' --publish twice.kvd --output magazine");
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.err.find(
                "Kovi Maker: The project was not opened: two of its entries land on the same name "
                "koviInfo.xml,"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(run.err.find("制作器"), std::string::npos) << run.err;
}

// What killed commands left (their private trees, the parts beside their output) is removed when
// the next command starts; what a running process owns, and what names no owner, stays.
TEST_F(BatchCommandTest, ACommandRemovesWhatKilledOnesLeft) {
  SaveProject();
  const pid_t gone = fork();
  ASSERT_GE(gone, 0);
  if (gone == 0) _exit(0);
  ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
  const std::string dead = std::to_string(gone) + "-", alive = std::to_string(getpid()) + "-";
  const fs::path scratch = temp.path() / "scratch", out = temp.path() / "out";
  WriteFile(scratch / ("kovidesk-" + dead + "q1w2e3/SoftWareResources/FlashResources/koviInfo.xml"),
            "<kovi/>");
  WriteFile(scratch / ("kovidesk-" + alive + "q1w2e3/keep.txt"), "a running command's");
  WriteFile(out / ("Spring.exe.part-" + dead + "r4t5y6"), std::string(100000, 'x'));
  WriteFile(out / (".site.part-" + dead + "u7i8o9/index.html"), "half a site");
  WriteFile(out / ("Autumn.kvd.part-" + alive + "p0a1s2"), "a running maker's save");
  WriteFile(out / "Old.kvd.part-d3f4g5", "no owner named");
  Outcome run = Shell("cd '" + temp.path().string() + "' && env -u DISPLAY TMPDIR='" +
                      scratch.string() + "' '" + (base / "Kovidesk").string() +
                      "' --publish 'Spring Issue.kvd' --output out/Spring");
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(Tree(scratch),
            (Strings{"kovidesk-" + alive + "q1w2e3/", "kovidesk-" + alive + "q1w2e3/keep.txt"}));
  EXPECT_EQ(Tree(out),
            (Strings{"Autumn.kvd.part-" + alive + "p0a1s2", "Old.kvd.part-d3f4g5", "Spring.exe"}));
}

// A picture named with terminal control sequences: the release refuses it and names it escaped;
// nothing is written and the terminal is never sent the sequences.
TEST_F(BatchCommandTest, ALibraryFileNamedWithControlCharactersIsRefusedAndShownEscaped) {
  const std::string hostile = "\x1B]0;owned\x07\x1B[2J.jpg";
  SaveProject("Hostile.kvd",
              "<kovi><coverPage letfBg=\"pictureLib\\" + hostile +
                  "\" rightBg=\"\" musicBg=\"\"></coverPage></kovi>",
              {{"pictureLib/" + hostile, "picture"}});
  fs::create_directories(temp.path() / "out");
  {
    Outcome run = Kovidesk("--publish Hostile.kvd --output out/Hostile");
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find("控制字符"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("pictureLib/\\x1B]0;owned\\x07\\x1B[2J.jpg"), std::string::npos)
        << run.err;
    EXPECT_EQ((run.out + run.err).find_first_of("\x1B\x07"), std::string::npos);
    EXPECT_TRUE(fs::is_empty(temp.path() / "out"));
  }
}

// A magazine that carries such a name anyway (made by another tool): listing, checking and
// inspecting it print the name escaped.
TEST_F(BatchCommandTest, NamesInAMagazineArePrintedEscaped) {
  SaveProject();
  ASSERT_EQ(Kovidesk("--publish 'Spring Issue.kvd' --output Spring").code, 0);
  std::string bytes = ReadFile(temp.path() / "Spring.exe");
  const size_t at = bytes.rfind("pictureLib/cover.jpg");  // its directory entry
  ASSERT_NE(at, std::string::npos);
  bytes.replace(at, 20,
                "pictureLib/\x1B]0;x\x07\xC2\x9B"
                "j");  // as long as the name it replaces
  WriteFile(temp.path() / "Spring.exe", bytes);
  const std::string magazine = "'" + (temp.path() / "Spring.exe").string() + "'";
  for (const std::string& command :
       {magazine + " --list", magazine + " --verify",
        "'" + (base / "Kovidesk").string() + "' --inspect " + magazine}) {
    SCOPED_TRACE(command);
    Outcome run = Shell("env -u DISPLAY " + command);
    EXPECT_EQ((run.out + run.err).find_first_of("\x1B\x07"), std::string::npos)
        << run.out << run.err;
    EXPECT_NE((run.out + run.err).find("pictureLib/\\x1B]0;x\\x07\\u{009B}j"), std::string::npos)
        << run.out << run.err;
  }
}

// The maker's window may be editing another magazine in the same installation: a batch publish
// takes nothing from its description or libraries and leaves them as they were.
TEST_F(BatchCommandTest, APublishLeavesTheInstallationsWorkingFilesAlone) {
  SaveProject();
  const fs::path resources = base / "SoftWareResources/FlashResources";
  WriteFile(resources / "koviInfo.xml", "<another magazine/>");
  WriteFile(resources / "pictureLib/cover.jpg", "another cover");
  fs::create_directories(resources / "MakeData");
  WriteFile(resources / "temp/editFile/koviInfo.xml", "<an open in progress/>");
  const auto before = InstallationFiles();

  Outcome run = Kovidesk("--publish 'Spring Issue.kvd' --output Spring");
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(InstallationFiles(), before);
  auto payload = Payload(temp.path() / "Spring.exe");
  EXPECT_EQ(payload["pictureLib/cover.jpg"], "cover picture");
  EXPECT_EQ(payload["videos/clip.flv"], "clip");
  EXPECT_NE(payload["onLineKoviInfo.xml"], "<another magazine/>");
  EXPECT_EQ(payload["onLineKoviInfo.xml"], description);
}

// Publishes of different projects run side by side from one installation, each in a working
// folder of its own: every magazine carries exactly its own project's files.
TEST_F(BatchCommandTest, PublishesSideBySideEachGiveTheirOwnMagazine) {
  struct Project {
    std::string file, picture, pictureBytes, audio, audioBytes;
  };
  std::vector<Project> projects;
  for (int i = 0; i < 4; ++i) {
    const std::string n = std::to_string(i);
    // Media of different sizes, so a file staged by one publish never fits another's directory.
    projects.push_back({"issue" + n + ".kvd", "shared.jpg",
                        std::string(20000 + 3000 * i, static_cast<char>('a' + i)),
                        "song" + n + ".mp3",
                        std::string(5000 * (i + 1), static_cast<char>('A' + i))});
  }
  std::string commands;
  for (const Project& p : projects) {
    const std::string text = "<kovi><coverPage letfBg=\"pictureLib\\" + p.picture +
                             "\" rightBg=\"\" musicBg=\"audios\\" + p.audio + "\"/></kovi>";
    SaveProject(p.file, text,
                {{"pictureLib/" + p.picture, p.pictureBytes}, {"audios/" + p.audio, p.audioBytes}});
    commands += "'" + (base / "Kovidesk").string() + "' --publish " + p.file + " --output out-" +
                p.file + " & ";
  }
  const auto before = InstallationFiles();
  Outcome run = Shell("cd '" + temp.path().string() + "' && { " + commands + "wait; }");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(InstallationFiles(), before);
  for (const Project& p : projects) {
    SCOPED_TRACE(p.file);
    auto payload = Payload(temp.path() / ("out-" + p.file + ".exe"));
    std::map<std::string, std::string> names;
    for (const auto& [name, bytes] : payload) names[name] = "";
    EXPECT_EQ(names, (std::map<std::string, std::string>{{std::string(kDigestTableName), ""},
                                                         {"koviInfo.xml", ""},
                                                         {"onLineKoviInfo.xml", ""},
                                                         {"pictureLib/" + p.picture, ""},
                                                         {"audios/" + p.audio, ""}}));
    EXPECT_EQ(payload["pictureLib/" + p.picture], p.pictureBytes);
    EXPECT_EQ(payload["audios/" + p.audio], p.audioBytes);
    EXPECT_NE(payload["koviInfo.xml"].find("audios\\" + p.audio), std::string::npos)
        << payload["koviInfo.xml"];
  }
}
