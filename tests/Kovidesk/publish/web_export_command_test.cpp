// "Kovidesk --export-web" run as a program, with no display, on a maker laid out in a folder of
// its own: the site it writes, what it refuses, and that a failure leaves nothing behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include "Kovidesk/project/ProjectFlows.h"
#include "Kovidesk/shell/MainFrameCore.h"
#include "ShellRun.h"
#include "TempFolder.h"
#include "fakes/RecordingFrame.h"
#include "fakes/SavedProject.h"
#include "fakes/ScriptedUi.h"

namespace fs = std::filesystem;
using namespace kovi;
using namespace kovi::test;

namespace {

using Outcome = ShellRun;

bool HaveProgram(const char* name) {
  return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

class WebExportCommandTest : public ::testing::Test {
 protected:
  WebExportCommandTest() : base(temp.path() / "Kovi Maker") {
    const fs::path stage = KOVI_TEST_STAGE_DIR;
    const fs::path web = "SoftWareResources/FlashResources/web";
    fs::create_directories(base / web);
    fs::copy_file(stage / "Kovidesk", base / "Kovidesk");
    fs::copy_file(stage / "libKovibase.so", base / "libKovibase.so");
    // The web player as built, whatever files it is made of.
    fs::copy(stage / web, base / web, fs::copy_options::recursive);
    for (const char* folder : {"pictureLib", "videos", "audios", "temp", "flash"})
      fs::create_directories(base / "SoftWareResources/FlashResources" / folder);
  }

  // The maker keeps what it exports again in the cache folder given (one in the test's folder).
  Outcome Kovidesk(const std::string& args, const std::string& cache = "cache") {
    return RunShell("cd '" + temp.path().string() + "' && env -u DISPLAY XDG_CACHE_HOME='" +
                        (temp.path() / cache).string() + "' '" + (base / "Kovidesk").string() +
                        "' " + args,
                    base / "stderr.txt");
  }

  // A project saved by a maker on another base folder, with these media (library path, bytes).
  std::string SaveProject(const std::string& text,
                          const std::vector<std::pair<std::string, std::string>>& media,
                          const std::string& file = "Spring.kvd") {
    return SaveProjectElsewhere(temp.path() / "author", temp.path() / file, text, media);
  }

  std::set<std::string> FilesBelow(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
      if (entry.is_regular_file()) names.insert(fs::relative(entry.path(), folder).string());
    return names;
  }

  // Whatever stands beside the output folder: a failed export leaves no half-made sibling.
  std::set<std::string> Siblings() {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(temp.path()))
      names.insert(entry.path().filename().string());
    return names;
  }

  TempFolder temp;
  fs::path base;
  const std::string description =
      "<magazine title=\"Spring\"><coverPage letfBg=\"pictureLib\\cover.jpg\" rightBg=\"\" "
      "musicBg=\"\">"
      "<element elementType=\"text\"><commonAttribute/><content>Spring issue</content></element>"
      "</coverPage><pages><page letfBg=\"pictureLib\\page.jpg\" rightBg=\"\" "
      "musicBg=\"\"/></pages></magazine>";
};

TEST_F(WebExportCommandTest, WritesTheSiteWithThePlayerTheDescriptionAndOnlyTheNamedMedia) {
  const std::string project =
      SaveProject(description, {{"pictureLib/cover.jpg", "cover"},
                                {"pictureLib/page.jpg", "page"},
                                {"pictureLib/unused.jpg", "not named by the description"}});
  Outcome run = Kovidesk("--export-web '" + project + "' --output 'web site'");
  ASSERT_EQ(run.code, 0) << run.err;
  const fs::path site = temp.path() / "web site";
  EXPECT_EQ(run.out, site.string() + "\n");
  EXPECT_EQ(FilesBelow(site),
            (std::set<std::string>{"index.html", "koviInfo.js", "koviInfo.xml", "kovi/cover.js",
                                   "kovi/player.js", "kovi/player.css", "kovi/flv.js",
                                   "pictureLib/cover.jpg", "pictureLib/page.jpg", "sw.js",
                                   "manifest.webmanifest", "kovi/files.json"}));
  EXPECT_EQ(ReadFile(site / "pictureLib/cover.jpg"), "cover");
  // What a browser keeps for reading offline: the magazine's name, its cover as the icon, and
  // every other file of the site.
  const std::string manifest = ReadFile(site / "manifest.webmanifest");
  EXPECT_NE(manifest.find("\"name\": \"Spring\""), std::string::npos) << manifest;
  EXPECT_NE(manifest.find("\"src\": \"pictureLib/cover.jpg\""), std::string::npos) << manifest;
  EXPECT_EQ(
      ReadFile(site / "kovi/files.json"),
      "[\n  \"index.html\",\n  \"kovi/cover.js\",\n  \"kovi/flv.js\",\n  \"kovi/player.css\",\n  "
      "\"kovi/player.js\",\n  \"koviInfo.js\",\n  "
      "\"koviInfo.xml\",\n  \"manifest.webmanifest\",\n  \"pictureLib/cover.jpg\",\n  "
      "\"pictureLib/page.jpg\",\n  "
      "\"sw.js\"\n]\n");
  const std::string index = ReadFile(site / "index.html");
  EXPECT_NE(index.find("<title>Spring</title>"), std::string::npos) << index;
  EXPECT_NE(index.find("Spring issue"), std::string::npos) << index;
  EXPECT_NE(ReadFile(site / "koviInfo.js").find("window.koviDescription = \"\\u003cmagazine"),
            std::string::npos);
  // A web server reads the folder as any other user.
  struct stat info {};
  ASSERT_EQ(stat(site.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0005, 0005u);
  EXPECT_EQ(Siblings().count("web site"), 1u);
  for (const std::string& name : Siblings())
    EXPECT_EQ(name.find(".part-"), std::string::npos) << name;
}

TEST_F(WebExportCommandTest, NamesMissingFilesAndStillExports) {
  const std::string project = SaveProject(description, {{"pictureLib/cover.jpg", "cover"}});
  Outcome run = Kovidesk("--export-web '" + project + "' --output site");
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.err.find("pictureLib\\page.jpg"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("cover.jpg"), std::string::npos) << run.err;
  EXPECT_TRUE(fs::exists(temp.path() / "site/index.html"));
}

TEST_F(WebExportCommandTest, AnEmptyOutputFolderIsFilled) {
  const std::string project = SaveProject(description, {{"pictureLib/cover.jpg", "cover"}});
  fs::create_directory(temp.path() / "empty");
  Outcome run = Kovidesk("--export-web '" + project + "' --output empty/");
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_TRUE(fs::exists(temp.path() / "empty/index.html"));
}

TEST_F(WebExportCommandTest, RefusesWhatItMustNotWriteAndLeavesEverythingAsItWas) {
  const std::string project = SaveProject(description, {{"pictureLib/cover.jpg", "cover"}});
  // A picture whose name a terminal would obey.
  const std::string hostile = "\x1B]0;owned\x07.jpg";
  SaveProject("<magazine><coverPage letfBg=\"pictureLib\\" + hostile +
                  "\" rightBg=\"\" musicBg=\"\"/></magazine>",
              {{"pictureLib/" + hostile, "picture"}}, "Hostile.kvd");
  WriteFile(temp.path() / "damaged.kvd", "PK\x03\x04 not really an archive");
  fs::create_directories(temp.path() / "full");
  WriteFile(temp.path() / "full/keep.txt", "author's file");
  WriteFile(temp.path() / "a file", "author's file");
  fs::create_directories(temp.path() / "locked");
  fs::permissions(temp.path() / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  fs::create_directories(temp.path() / "read-only parent");
  fs::permissions(temp.path() / "read-only parent", fs::perms::owner_read | fs::perms::owner_exec);
  struct Case {
    std::string args;
    int code;
    const char* says;
  };
  const Case cases[] = {
      {"--export-web damaged.kvd --output new", 1, "无法作为杂志项目打开"},
      {"--export-web Hostile.kvd --output new", 1,
       "文件名中有控制字符，无法导出（请在素材库中给这个文件改名）：pictureLib/"
       "\\x1B]0;owned\\x07.jpg\n"},
      {"--export-web nowhere.kvd --output new", 1, "无法读取项目"},
      {"--export-web '" + project + "' --output full", 1, "新的或空的文件夹"},
      {"--export-web '" + project + "' --output 'a file'", 1, "新的或空的文件夹"},
      {"--export-web '" + project + "' --output locked", 1, "无法写入"},
      {"--export-web '" + project + "' --output 'read-only parent/site'", 1, "无法写入"},
      {"--export-web '" + project + "'", 2, "--export-web 需要 --output DIR"},
      {"--export-web '" + project + "' --output x --icon y.ico", 2,
       "--icon 不能与 --export-web 一起用"},
  };
  const std::set<std::string> before = Siblings();
  for (const Case& c : cases) {
    Outcome run = Kovidesk(c.args);
    EXPECT_EQ(run.code, c.code) << c.args << "\n" << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << c.args << "\n" << run.err;
    EXPECT_EQ(run.err.find_first_of("\x1B\x07"), std::string::npos) << c.args;
    EXPECT_EQ(Siblings(), before) << c.args;
  }
  EXPECT_EQ(ReadFile(temp.path() / "full/keep.txt"), "author's file");
  EXPECT_EQ(FilesBelow(temp.path() / "full"), std::set<std::string>{"keep.txt"});
  EXPECT_TRUE(fs::is_empty(temp.path() / "locked"));
  EXPECT_TRUE(fs::is_empty(temp.path() / "read-only parent"));
}

TEST_F(WebExportCommandTest, AFailureHalfWayLeavesNoHalfFolder) {
  const std::string project = SaveProject(description, {{"pictureLib/cover.jpg", "cover"}});
  // The player's script goes missing: found only after the media are in the new folder.
  fs::remove(base / "SoftWareResources/FlashResources/web/player.js");
  const std::set<std::string> before = Siblings();
  Outcome run = Kovidesk("--export-web '" + project + "' --output site");
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.err.find("player.js"), std::string::npos) << run.err;
  EXPECT_EQ(Siblings(), before);
}

// A full disk is told as a full disk, naming where the file was to go, not the folder being built
// (gone by then); nothing is left on it. The disk is a small file system of a namespace of our own.
TEST_F(WebExportCommandTest, AFullDiskIsToldAsAFullDisk) {
  if (std::system("unshare -rm true 2>/dev/null") != 0) GTEST_SKIP() << "no user namespaces here";
  const std::string project =
      SaveProject(description, {{"pictureLib/cover.jpg", std::string(3 << 20, 'c')}});
  fs::create_directories(temp.path() / "small");
  Outcome run = RunShell("cd '" + temp.path().string() +
                             "' && unshare -rm sh -c 'mount -t tmpfs -o size=1m none small && "
                             "env -u DISPLAY \"$0\" --export-web \"$1\" --output small/site; echo "
                             "\"exit $?\"; ls -A small' '" +
                             (base / "Kovidesk").string() + "' '" + project + "'",
                         base / "stderr.txt");
  EXPECT_TRUE(run.out.ends_with("exit 1\n")) << "something was left: " << run.out << run.err;
  EXPECT_NE(run.err.find("磁盘已满"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("small/site/pictureLib/cover.jpg"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find(".part-"), std::string::npos) << run.err;
}

TEST_F(WebExportCommandTest, FlvVideosBecomeMp4WithoutANewPictureEncoding) {
  if (!HaveProgram("ffmpeg") || !HaveProgram("ffprobe")) GTEST_SKIP() << "ffmpeg is not installed";
  // One video with AAC sound (copied) and one with MP3 sound (made AAC); the picture is copied.
  const std::pair<const char*, const char*> sounds[] = {{"aac", "aac"}, {"mp3", "libmp3lame"}};
  std::vector<std::pair<std::string, std::string>> media{{"pictureLib/cover.jpg", "cover"}};
  std::string elements;
  for (const auto& [name, codec] : sounds) {
    const fs::path flv = temp.path() / (std::string(name) + ".flv");
    const std::string make =
        std::string("ffmpeg -nostdin -v error -f lavfi -i testsrc=size=64x48:rate=10:duration=1 ") +
        "-f lavfi -i sine=duration=1 -c:v libx264 -c:a " + codec + " -ar 44100 '" + flv.string() +
        "'";
    ASSERT_EQ(std::system(make.c_str()), 0);
    media.push_back({std::string("videos/") + name + ".flv", ReadFile(flv)});
    elements += std::string("<element elementType=\"video\"><commonAttribute name=\"videos\\") +
                name + ".flv\"/></element>";
  }
  const std::string project = SaveProject("<magazine><coverPage letfBg=\"pictureLib\\cover.jpg\">" +
                                              elements + "</coverPage></magazine>",
                                          media);
  Outcome run = Kovidesk("--export-web '" + project + "' --output site");
  ASSERT_EQ(run.code, 0) << run.err;
  for (const auto& [name, codec] : sounds) {
    const fs::path mp4 = temp.path() / "site/videos" / (std::string(name) + ".mp4");
    ASSERT_TRUE(fs::exists(mp4)) << name;
    EXPECT_FALSE(fs::exists(temp.path() / "site/videos" / (std::string(name) + ".flv"))) << name;
    const fs::path probe = temp.path() / "probe.txt";
    ASSERT_EQ(
        std::system(
            ("ffprobe -v error -show_entries stream=codec_name:format=format_name -of csv=p=0 '" +
             mp4.string() + "' > '" + probe.string() + "'")
                .c_str()),
        0);
    const std::string streams = ReadFile(probe);
    EXPECT_NE(streams.find("h264"), std::string::npos) << streams;
    EXPECT_NE(streams.find("aac"), std::string::npos) << streams;
    EXPECT_NE(streams.find("mp4"), std::string::npos) << streams;
    // Fast start: the index ("moov") comes before the media data ("mdat").
    const std::string bytes = ReadFile(mp4);
    EXPECT_LT(bytes.find("moov"), bytes.find("mdat")) << name;
  }
}

}  // namespace

namespace {

// Every file below folder with its bytes.
std::map<std::string, std::string> TreeBelow(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file())
      files[fs::relative(entry.path(), folder).string()] = ReadFile(entry.path());
  return files;
}

// The files that are not the same in both (missing from one, or other bytes).
std::vector<std::string> Differences(const std::map<std::string, std::string>& a,
                                     const std::map<std::string, std::string>& b) {
  std::vector<std::string> names;
  for (const auto& [name, bytes] : a)
    if (!b.count(name) || b.at(name) != bytes) names.push_back(name);
  for (const auto& [name, bytes] : b)
    if (!a.count(name)) names.push_back(name);
  return names;
}

ino_t InodeOf(const fs::path& file) {
  struct stat info {};
  return ::stat(file.c_str(), &info) == 0 ? info.st_ino : 0;
}

}  // namespace

// The same project exported again: what the last export made is taken again where its source
// entry has not changed, and the site is the one a first export makes, whatever changed.
TEST_F(WebExportCommandTest, ExportedAgainTheSiteIsTheOneAFirstExportMakes) {
  if (!HaveProgram("ffmpeg")) GTEST_SKIP() << "ffmpeg is not installed";
  // Two pictures wide enough for copies, of one size and other bytes (the shorter one padded
  // after its end, where decoders do not read).
  std::string red, blue;
  for (auto [pattern, bytes] : {std::pair{"testsrc", &red}, std::pair{"smptebars", &blue}}) {
    const fs::path made = temp.path() / (std::string(pattern) + ".jpg");
    ASSERT_EQ(std::system(("ffmpeg -nostdin -v error -f lavfi -i " + std::string(pattern) +
                           "=s=1000x500:d=1 -frames:v 1 -update 1 '" + made.string() + "'")
                              .c_str()),
              0);
    *bytes = ReadFile(made);
  }
  const size_t size = std::max(red.size(), blue.size());
  red.resize(size, '\0');
  blue.resize(size, '\0');
  ASSERT_NE(red, blue);
  auto named = [](int pageWidth) {
    return "<magazine title=\"Spring\" pageWidth=\"" + std::to_string(pageWidth) +
           "\" pageHeight=\"500\"><coverPage letfBg=\"pictureLib\\one.jpg\" rightBg=\"\" "
           "musicBg=\"\"/><pages><page letfBg=\"pictureLib\\two.jpg\" rightBg=\"\" musicBg=\"\"/>"
           "</pages></magazine>";
  };
  using Media = std::vector<std::pair<std::string, std::string>>;
  const Media both{{"pictureLib/one.jpg", red}, {"pictureLib/two.jpg", blue}};
  const fs::path kept = temp.path() / "cache/Kovidesk/web-export";
  // What happens to the cache between the two exports.
  auto cutManifest = [&] {  // ends within its second entry
    for (const auto& folder : fs::directory_iterator(kept)) {
      const std::string manifest = ReadFile(folder.path() / "manifest");
      WriteFile(folder.path() / "manifest", manifest.substr(0, manifest.size() * 2 / 3));
    }
  };
  auto damageCopies = [&] {  // same sizes, other bytes, as written through a link in a site
    for (const auto& folder : fs::directory_iterator(kept))
      for (const auto& file : fs::directory_iterator(folder.path()))
        if (file.path().filename() != "manifest")
          WriteFile(file.path(), std::string(fs::file_size(file.path()), 'x'));
  };
  auto removeCopies = [&] {  // the copies are the kept files smaller than the pictures
    for (const auto& folder : fs::directory_iterator(kept))
      for (const auto& file : fs::directory_iterator(folder.path()))
        if (file.path().filename() != "manifest" && fs::file_size(file.path()) < size)
          fs::remove(file.path());
  };
  auto removeCache = [&] { fs::remove_all(kept); };
  struct Case {
    const char* what;
    Media before, after;
    std::function<void()> meanwhile;
    bool copiesTakenAgain;
    int pageWidthAfter = 400;
  };
  const Case cases[] = {
      {"unchanged", both, both, {}, true},
      {"changed bytes of the same size",
       both,
       {{"pictureLib/one.jpg", blue}, {"pictureLib/two.jpg", blue}},
       {},
       false},
      {"removed", both, {{"pictureLib/one.jpg", red}}, {}, true},
      {"added", {{"pictureLib/one.jpg", red}}, both, {}, true},
      {"renamed", {{"pictureLib/one.jpg", red}}, {{"pictureLib/two.jpg", red}}, {}, false},
      {"names swapped",
       both,
       {{"pictureLib/one.jpg", blue}, {"pictureLib/two.jpg", red}},
       {},
       false},
      {"manifest cut short", both, both, cutManifest, false},
      {"kept files damaged", both, both, damageCopies, false},
      {"kept copies missing", both, both, removeCopies, false},
      {"cache missing", both, both, removeCache, false},
      {"other page width", both, both, {}, false, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    removeCache();
    for (const char* site : {"first", "again", "fresh"}) fs::remove_all(temp.path() / site);
    fs::remove_all(temp.path() / "author");
    const std::string project = SaveProject(named(400), c.before);
    ASSERT_EQ(Kovidesk("--export-web '" + project + "' --output first").code, 0);
    fs::remove_all(temp.path() / "author");
    ASSERT_EQ(SaveProject(named(c.pageWidthAfter), c.after), project);
    if (c.meanwhile) c.meanwhile();
    Outcome again = Kovidesk("--export-web '" + project + "' --output again");
    ASSERT_EQ(again.code, 0) << again.err;
    Outcome fresh = Kovidesk("--export-web '" + project + "' --output fresh", "empty cache");
    ASSERT_EQ(fresh.code, 0) << fresh.err;
    fs::remove_all(temp.path() / "empty cache");
    EXPECT_EQ(Differences(TreeBelow(temp.path() / "again"), TreeBelow(temp.path() / "fresh")),
              std::vector<std::string>{});
    // The copy of a picture that did not change is the one made last time, not one made again.
    const std::string picture = c.before.front().first == "pictureLib/one.jpg" &&
                                        c.after.front().first == "pictureLib/one.jpg"
                                    ? "pictureLib/one."
                                    : "pictureLib/two.";
    const fs::path copy = picture + std::to_string(c.pageWidthAfter) + "w.jpg";
    EXPECT_TRUE(fs::exists(temp.path() / "again" / copy)) << copy;
    EXPECT_EQ(InodeOf(temp.path() / "first" / copy) == InodeOf(temp.path() / "again" / copy),
              c.copiesTakenAgain)
        << copy;
  }
}
