#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>

#include "Kovidesk/flash/HostMessages.h"
#include "Kovidesk/project/ProjectFlows.h"
#include "Kovidesk/publish/MagazineInspector.h"
#include "Kovidesk/publish/ReleaseFlow.h"
#include "fakes/MakerFixture.h"
#include "platform/ResourceSection.h"
#include "support/PublishTestSupport.h"
#include "support/StubImages.h"

namespace fs = std::filesystem;
using namespace kovi;
using namespace kovi::test;

namespace {

const char* kDescription =
    "<kovi><coverPage letfBg=\"pictureLib\\cover.jpg\" rightBg=\"\" musicBg=\"audios\\song.mp3\">"
    "<element elementType=\"video\"><commonAttribute name=\"videos\\clip.flv\"/>"
    "<videoAttrubute templateType=\"1\" templateName=\"\" picture=\"videos\\clip.jpg\"/>"
    "</element></coverPage></kovi>";

class ReleaseFlowTest : public MakerFixture {
 protected:
  ReleaseFlowTest() {
    std::vector<uint8_t> stub = TestStub();
    stubBytes.assign(stub.begin(), stub.end());
    WriteFile(paths.PlayerStub(), stubBytes);
    WriteFile(Resources() / "pictureLib/cover.jpg", "cover picture");
    WriteFile(Resources() / "audios/song.mp3", "song");
    WriteFile(Resources() / "videos/clip.flv", "clip");
    WriteFile(Resources() / "videos/clip.jpg", "clip picture");
  }
  // The publish command confirmed with these settings, then the movie's description.
  void Release(const std::string& fileName, const std::string& icon = "",
               const std::string& description = kDescription) {
    ui.publishSettings.push_back(
        PublishSettings{fileName, icon, "4028818e0fa82a21010fa8a131860001", "intro"});
    core.Release().OnReleaseMagazine();
    core.Release().OnReleaseKovi(description);
  }
  std::set<std::string> PayloadNames(const std::string& magazine) {
    MagazineReport report = InspectMagazine(magazine);
    EXPECT_TRUE(report.valid) << report.problem;
    std::set<std::string> names;
    for (const auto& entry : report.entries) names.insert(entry.name);
    return names;
  }
  std::vector<std::string> FilesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
      names.push_back(entry.path().filename().string());
    return names;
  }

  std::string stubBytes;
};

}  // namespace

TEST_F(ReleaseFlowTest, PublishCommandTakesTheSettingsAndAsksTheMovieForTheDescription) {
  ui.publishSettings.push_back(PublishSettings{"Spring", "/icons/a.ico", "cat-id", "简介 & more"});
  core.Release().OnReleaseMagazine();
  EXPECT_EQ(core.Project().m_strPath, "Spring.exe");
  EXPECT_EQ(core.Project().m_strIconPath, "/icons/a.ico");
  EXPECT_EQ(core.Project().m_strCategoryId, "cat-id");
  EXPECT_EQ(core.Project().m_strIntroduction, "简介 & more");
  EXPECT_EQ(Sent(var::kPriviewType), std::vector<std::string>{"releaseKovi"});

  core.Project().m_strPath = "unchanged";
  core.Release().OnReleaseMagazine();  // dialog cancelled
  EXPECT_EQ(core.Project().m_strPath, "unchanged");
  EXPECT_EQ(Sent(var::kPriviewType).size(), 1u);
}

TEST_F(ReleaseFlowTest, NameWithoutFolderIsPublishedInTheMagazineFolderWithItsMedia) {
  fs::remove_all(paths.MagazineFolder());  // made when missing
  // The author's strict umask neither narrows the magazine's mode nor is changed by the release.
  const mode_t previousMask = umask(077);
  Release("Spring");
  EXPECT_EQ(umask(previousMask), 077u);
  const std::string output = paths.MagazineFolder() + "Spring.exe";
  EXPECT_EQ(core.Project().m_strPath, output);
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(Sent(var::kPriviewType), (std::vector<std::string>{"releaseKovi", "getCoverPage"}));
  EXPECT_FALSE(fs::exists(paths.StagingFolder()));
  EXPECT_EQ(FilesIn(paths.MagazineFolder()), std::vector<std::string>{"Spring.exe"});
  EXPECT_EQ(fs::status(output).permissions(), static_cast<fs::perms>(0755));
  // The progress window came and went; the payload's copy reported up to its whole size.
  EXPECT_EQ(ui.progressTexts, std::vector<std::string>{kPublishingText});
  EXPECT_EQ(ui.progressDepth, 0);
  EXPECT_EQ(ui.reportsOutsideWork, 0);
  ASSERT_FALSE(ui.progress.empty());
  EXPECT_GT(ui.progress.back().second, 0u);
  EXPECT_EQ(ui.progress.back().first, ui.progress.back().second);

  std::string out = ReadFile(output);
  EXPECT_EQ(out.substr(0, stubBytes.size()), stubBytes);  // no icon: an exact copy of the stub
  MagazineReport report = InspectMagazine(output);
  ASSERT_TRUE(report.valid) << report.problem;
  EXPECT_EQ(
      PayloadNames(output),
      (std::set<std::string>{std::string(kDigestTableName), "koviInfo.xml", "onLineKoviInfo.xml",
                             "pictureLib/cover.jpg", "audios/song.mp3", "videos/clip.flv",
                             "videos/clip.jpg"}));  // the video's still picture
  // The released description names the video with the prefix the player strips again; the
  // online description keeps the name as the movie sent it.
  for (const auto& entry : report.entries) {
    std::string content = out.substr(entry.offset, entry.size);
    if (entry.name == "koviInfo.xml") {
      EXPECT_NE(content.find("name=\"http://videos\\clip.flv\""), std::string::npos);
    } else if (entry.name == "onLineKoviInfo.xml") {
      EXPECT_EQ(content, kDescription);
    } else if (entry.name == "pictureLib/cover.jpg") {
      EXPECT_EQ(content, "cover picture");
    }
  }
}

// A magazine with a Flash clip carries the code that plays it, without its source maps; the one
// above, without clips, carries none of it.
TEST_F(ReleaseFlowTest, MagazineWithFlashClipsCarriesTheirPlayer) {
  for (const char* name : {"ruffle.js", "core.ruffle.1.js", "1.wasm", "ruffle.js.map"})
    WriteFile(paths.InstalledResourcesFolder() + "ruffle/" + name, name);
  WriteFile(Resources() / "flash/clip.swf", "FWS clip");
  WriteFile(Resources() / "flash/snow.swf", "FWS snow");
  struct Case {
    const char* type;
    const char* clip;
  };
  for (const Case& c :
       {Case{"flash", "flash/clip.swf"}, Case{"spceffectFlash", "flash/snow.swf"}}) {
    SCOPED_TRACE(c.type);
    std::string clip = c.clip;
    std::string description =
        std::string("<kovi><coverPage letfBg=\"\" rightBg=\"\" musicBg=\"\">") +
        "<element elementType=\"" + c.type + "\"><commonAttribute name=\"" +
        clip.replace(clip.find('/'), 1, "\\") + "\"/></element></coverPage></kovi>";
    Release(temp.base() + "Clips", "", description);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(PayloadNames(temp.base() + "Clips.exe"),
              (std::set<std::string>{std::string(kDigestTableName), "koviInfo.xml",
                                     "onLineKoviInfo.xml", c.clip, "ruffle/ruffle.js",
                                     "ruffle/core.ruffle.1.js", "ruffle/1.wasm"}));
  }
}

// A clip whose file is not there plays nowhere: the player is not carried for it.
TEST_F(ReleaseFlowTest, ClipWithoutItsFileCarriesNoPlayer) {
  for (const char* name : {"ruffle.js", "core.ruffle.1.js", "1.wasm"})
    WriteFile(paths.InstalledResourcesFolder() + "ruffle/" + name, name);
  Release(temp.base() + "Gone", "",
          "<kovi><coverPage letfBg=\"\" rightBg=\"\" musicBg=\"\"><element elementType=\"flash\">"
          "<commonAttribute name=\"flash\\gone.swf\"/></element></coverPage></kovi>");
  EXPECT_EQ(
      PayloadNames(temp.base() + "Gone.exe"),
      (std::set<std::string>{std::string(kDigestTableName), "koviInfo.xml", "onLineKoviInfo.xml"}));
}

TEST_F(ReleaseFlowTest, TwoReleasesOfTheSameProjectDifferOnlyInTheIdentifier) {
  Release(temp.base() + "one");
  Release(temp.base() + "two");
  std::string one = ReadFile(temp.base() + "one.exe"), two = ReadFile(temp.base() + "two.exe");
  ASSERT_EQ(one.size(), two.size());
  size_t id = one.size() - 100 + 18;
  EXPECT_NE(one.substr(id, 32), two.substr(id, 32));
  EXPECT_EQ(one.substr(0, id), two.substr(0, id));
  EXPECT_EQ(one.substr(id + 32), two.substr(id + 32));
}

TEST_F(ReleaseFlowTest, ChosenIconBecomesTheMagazinesIcon) {
  std::vector<uint8_t> ico = MakeIco({Pattern(150, 5), Pattern(90, 50)});
  WriteFile(temp.path() / "my.ico", std::string(ico.begin(), ico.end()));
  Release(temp.base() + "Spring", (temp.path() / "my.ico").string());
  std::string out = ReadFile(temp.base() + "Spring.exe");
  ASSERT_FALSE(out.empty());
  std::vector<uint8_t> image(out.begin(), out.end());
  auto section = platform::FindResourceSection(image);
  ASSERT_TRUE(section);
  auto icons = platform::ListResources(image, *section, {platform::kResourceIcon, {}});
  ASSERT_TRUE(icons);
  ASSERT_EQ(icons->size(), 3u);  // stub icons of 300, 200 and 200 bytes
  EXPECT_EQ((*icons)[0].size, 150u);
  EXPECT_EQ((*icons)[1].size, 90u);
  EXPECT_EQ((*icons)[2].size, 90u);
  EXPECT_TRUE(InspectMagazine(temp.base() + "Spring.exe").valid);
}

TEST_F(ReleaseFlowTest, FailedReleaseLeavesNoOutputRemovesStagingAndTellsTheAuthor) {
  WriteFile(temp.path() / "bad.ico", "not an icon");
  struct Case {
    const char* what;
    bool removeStub;
    std::string icon;
    std::string message;
  };
  const std::string stub = paths.PlayerStub();
  const Case cases[] = {
      {"missing stub", true, "", "播放器文件丢失，无法发布杂志！\n" + stub},
      {"unreadable icon", false, (temp.path() / "bad.ico").string(),
       "无法读取图标文件，请选择正确的图标文件！\n" + (temp.path() / "bad.ico").string()},
      {"missing icon", false, (temp.path() / "none.ico").string(),
       "无法读取图标文件，请选择正确的图标文件！\n" + (temp.path() / "none.ico").string()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(stub, stubBytes);
    if (c.removeStub) fs::remove(stub);
    fs::create_directories(temp.path() / "out");
    WriteFile(temp.path() / "out/Spring.exe", "the magazine published yesterday");
    ui.messages.clear();
    movie.variables.clear();
    Release((temp.path() / "out/Spring").string(), c.icon);
    EXPECT_EQ(ui.messages, std::vector<std::string>{c.message});
    EXPECT_EQ(ReadFile(temp.path() / "out/Spring.exe"), "the magazine published yesterday");
    EXPECT_EQ(FilesIn(temp.path() / "out"), std::vector<std::string>{"Spring.exe"});
    EXPECT_FALSE(fs::exists(paths.StagingFolder()));
    EXPECT_EQ(Sent(var::kPriviewType),
              std::vector<std::string>{"releaseKovi"});  // no cover request
    EXPECT_TRUE(core.Project().m_entries.empty());
    EXPECT_TRUE(frame.writtenFiles.empty()) << "a failed release named as written";
  }
}

// 取消 at several points of a release, up to the moment the payload is complete: no magazine is
// left under its name or a temporary one, yesterday's stays as it was, the staging folder is
// gone, nobody is told of a failure and the movie is not asked for the cover.
TEST_F(ReleaseFlowTest, ACancelledReleaseLeavesNoMagazineBehind) {
  const fs::path out = temp.path() / "out";
  fs::create_directories(out);
  // One report before each of the six payload files, one when all are in.
  for (int reports : {1, 4, 7}) {
    for (bool yesterday : {false, true}) {
      SCOPED_TRACE(std::to_string(reports) + (yesterday ? " over yesterday's" : " new"));
      fs::remove(out / "Spring.exe");
      if (yesterday) WriteFile(out / "Spring.exe", "the magazine published yesterday");
      ui.messages.clear();
      movie.variables.clear();
      ui.cancelAfterReports = static_cast<int>(ui.progress.size()) + reports;
      Release((out / "Spring").string());
      ui.cancelAfterReports = -1;

      EXPECT_EQ(FilesIn(out),
                yesterday ? std::vector<std::string>{"Spring.exe"} : std::vector<std::string>{});
      if (yesterday) EXPECT_EQ(ReadFile(out / "Spring.exe"), "the magazine published yesterday");
      EXPECT_FALSE(fs::exists(paths.StagingFolder()));
      EXPECT_TRUE(ui.messages.empty());
      EXPECT_EQ(Sent(var::kPriviewType), std::vector<std::string>{"releaseKovi"});
      EXPECT_TRUE(core.Project().m_entries.empty());
    }
  }
  // Without the cancel the same release is written.
  Release((out / "Spring").string());
  EXPECT_TRUE(InspectMagazine((out / "Spring.exe").string()).valid);
}

TEST_F(ReleaseFlowTest, OutputFolderThatDoesNotExistIsReported) {
  Release((temp.path() / "nowhere/Spring").string());
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].rfind("无法写入杂志文件，发布失败！", 0), 0u);
  EXPECT_FALSE(fs::exists(paths.StagingFolder()));
}

// Staged media are links to the library files: a save, a release and a failed release read them
// and unlink them, and leave every library file exactly as it was, bytes, mode and time.
TEST_F(ReleaseFlowTest, LibraryFilesStayAsTheyWereAfterSaveReleaseAndFailedRelease) {
  const std::vector<fs::path> library = {Resources() / "pictureLib/cover.jpg",
                                         Resources() / "audios/song.mp3",
                                         Resources() / "videos/clip.flv"};
  struct Seen {
    std::string bytes;
    struct stat info;
  };
  auto look = [&] {
    std::vector<Seen> seen;
    for (const fs::path& file : library) {
      Seen s{ReadFile(file), {}};
      stat(file.c_str(), &s.info);
      seen.push_back(s);
    }
    return seen;
  };
  auto same = [&](const std::vector<Seen>& before, const char* after) {
    SCOPED_TRACE(after);
    std::vector<Seen> now = look();
    for (size_t i = 0; i < library.size(); ++i) {
      SCOPED_TRACE(library[i].string());
      EXPECT_EQ(now[i].bytes, before[i].bytes);
      EXPECT_EQ(now[i].info.st_mode, before[i].info.st_mode);
      EXPECT_EQ(now[i].info.st_size, before[i].info.st_size);
      EXPECT_EQ(now[i].info.st_mtim.tv_sec, before[i].info.st_mtim.tv_sec);
      EXPECT_EQ(now[i].info.st_mtim.tv_nsec, before[i].info.st_mtim.tv_nsec);
      EXPECT_EQ(now[i].info.st_nlink, 1u);  // no staged name left behind
    }
  };
  // An author's read-only picture: clearing the read-only mark of a staged file would clear it
  // here.
  fs::permissions(library[0],
                  fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  const std::vector<Seen> before = look();

  core.ProjectFlows().StartSave(paths.MagazineFolder() + "saved.kvd", kDescription);
  ASSERT_TRUE(fs::exists(paths.MagazineFolder() + "saved.kvd"));
  same(before, "after a save");

  Release("Spring");
  ASSERT_TRUE(InspectMagazine(paths.MagazineFolder() + "Spring.exe").valid);
  same(before, "after a release");

  fs::remove(paths.PlayerStub());
  Release("Autumn");
  ASSERT_FALSE(fs::exists(paths.MagazineFolder() + "Autumn.exe"));
  same(before, "after a failed release");
}
