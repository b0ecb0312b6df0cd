#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

#include "Kovidesk/base/TextEncoding.h"
#include "Kovidesk/base/WorkingTree.h"
#include "Kovidesk/flash/HostMessages.h"
#include "Kovidesk/project/DescriptionIntake.h"
#include "Kovidesk/project/ProjectArchive.h"
#include "Kovidesk/project/ProjectFlows.h"
#include "Kovidesk/shell/CommandDispatcher.h"
#include "Kovidesk/shell/PageSelector.h"
#include "fakes/CancelGate.h"
#include "fakes/HeldWork.h"
#include "fakes/MakerFixture.h"
#include "support/WindowsArchives.h"
#include "support/ZipTools.h"

namespace fs = std::filesystem;

namespace kovi::test {
namespace {

using Strings = std::vector<std::string>;

const char* kDescription =
    R"(<magazine><coverPage letfBg="pictureLib\c.jpg" rightBg="" musicBg="audios\m.mp3">
<element elementType="video"><commonAttribute name="videos\v.flv"/>
<videoAttrubute templateType="1" templateName="videoTemplates\skin.swf"/></element>
<element elementType="button"><commonAttribute name="buttonTempletes\btn.png"/></element>
<element elementType="flash"><commonAttribute name="flash\f.swf"/></element>
</coverPage></magazine>)";

class FlowsTest : public MakerFixture {
 protected:
  CProjectFlows& Flows() { return core.ProjectFlows(); }

  void MakeMedia() {
    for (const char* file : {"pictureLib/c.jpg", "audios/m.mp3", "videos/v.flv",
                             "videoTemplates/skin.swf", "buttonTempletes/btn.png", "flash/f.swf"}) {
      WriteFile(Resources() / file, std::string("saved ") + file);
    }
  }

  // The save command with a chosen path, then the movie's answer.
  void Save(const std::string& path, const std::string& description = kDescription) {
    ui.fileToSave.push_back(path);
    core.OnCommand(cmd::kSave);
    core.Commands().OnFSCommand("onSaveKovi", description);
  }

  std::string Magazine(const std::string& name) const { return paths.MagazineFolder() + name; }
};

TEST_F(FlowsTest, SaveAsksTheMovieThenPacksTheDescriptionWithItsMedia) {
  MakeMedia();
  ui.fileToSave.push_back(Magazine("春天.kvd"));
  core.OnCommand(cmd::kSaveAs);
  ASSERT_EQ(ui.fileDialogs.size(), 1u);
  EXPECT_EQ(ui.fileDialogs[0].title, "保存杂志");
  EXPECT_EQ(ui.fileDialogs[0].filter, "所有支持格式(*.kvd)|*.kvd||");
  EXPECT_EQ(ui.fileDialogs[0].initialFolder, paths.MagazineFolder());
  EXPECT_EQ(Sent(var::kPriviewType), Strings{"saveKovi"});
  // The project's own file once it is written.
  EXPECT_TRUE(core.MagazinePath().empty());

  core.Commands().OnFSCommand("onSaveKovi", kDescription);
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(core.MagazinePath(), Magazine("春天.kvd"));
  EXPECT_EQ(ReadFile(paths.KoviInfoFile()), kDescription);  // as sent, not rewritten
  EXPECT_NE(core.Project().m_strDescription.find("name=\"http://videos\\v.flv\""),
            std::string::npos);
  EXPECT_EQ(ListArchive(Magazine("春天.kvd")),
            (Strings{"audios.zip", "audios.zip/m.mp3", "buttonTempletes.zip",
                     "buttonTempletes.zip/btn.png", "flash.zip", "flash.zip/f.swf", "koviInfo.xml",
                     "pictureLib.zip", "pictureLib.zip/c.jpg", "videoTemplates.zip",
                     "videoTemplates.zip/skin.swf", "videos.zip", "videos.zip/v.flv"}));
  EXPECT_FALSE(fs::exists(paths.StagingFolder()));
  EXPECT_FALSE(fs::exists(paths.StagingFolder() + ".zip"));
}

// The save and open dialogs start in the magazine folder, made when missing (the file chooser
// would otherwise fall back to the program's folder), then where the author last chose a magazine.
TEST_F(FlowsTest, MagazineDialogsStartInTheMagazineFolderThenInTheFolderLastUsed) {
  fs::remove_all(paths.MagazineFolder());
  core.OnCommand(cmd::kSaveAs);  // cancelled
  core.OnCommand(cmd::kOpen);    // cancelled
  ASSERT_EQ(ui.fileDialogs.size(), 2u);
  EXPECT_EQ(ui.fileDialogs[0].initialFolder, paths.MagazineFolder());
  EXPECT_EQ(ui.fileDialogs[1].initialFolder, paths.MagazineFolder());
  EXPECT_TRUE(fs::is_directory(paths.MagazineFolder()));

  const fs::path elsewhere = temp.path() / "elsewhere";
  fs::create_directories(elsewhere);
  Save((elsewhere / "trip.kvd").string(), "<magazine/>");
  ASSERT_TRUE(ui.messages.empty());
  core.OnCommand(cmd::kOpen);  // cancelled
  core.OnCommand(cmd::kSave);  // cancelled
  ASSERT_EQ(ui.fileDialogs.size(), 5u);
  EXPECT_EQ(ui.fileDialogs[3].initialFolder, elsewhere.string() + "/");
  EXPECT_EQ(ui.fileDialogs[4].initialFolder, elsewhere.string() + "/");

  // A magazine opened from a third folder moves the next dialog there.
  const fs::path third = temp.path() / "third";
  fs::create_directories(third);
  fs::copy_file(elsewhere / "trip.kvd", third / "trip.kvd");
  ui.filesToOpen.push_back({(third / "trip.kvd").string()});
  core.OnCommand(cmd::kOpen);
  ASSERT_TRUE(ui.messages.empty());
  core.OnCommand(cmd::kSaveAs);  // cancelled
  ASSERT_EQ(ui.fileDialogs.size(), 7u);
  EXPECT_EQ(ui.fileDialogs[6].initialFolder, third.string() + "/");

  // Once that folder is gone, the magazine folder again.
  fs::remove_all(third);
  core.OnCommand(cmd::kSaveAs);
  ASSERT_EQ(ui.fileDialogs.size(), 8u);
  EXPECT_EQ(ui.fileDialogs[7].initialFolder, paths.MagazineFolder());
}

TEST_F(FlowsTest, SaveWithoutMediaAndAfterARelease) {
  Save(Magazine("plain.kvd"), "<magazine/>");
  EXPECT_EQ(ListArchive(Magazine("plain.kvd")), Strings{"koviInfo.xml"});

  WriteFile(paths.OnLineKoviInfoFile(), "<released/>");
  Save(Magazine("plain.kvd"), "<magazine/>");  // replaces the archive without asking
  EXPECT_EQ(ListArchive(Magazine("plain.kvd")), (Strings{"koviInfo.xml", "onLineKoviInfo.xml"}));
  EXPECT_TRUE(ui.questions.empty());

  // A bare name lands in the magazine folder.
  Save("bare.kvd", "<magazine/>");
  EXPECT_EQ(ListArchive(Magazine("bare.kvd")), (Strings{"koviInfo.xml", "onLineKoviInfo.xml"}));
}

TEST_F(FlowsTest, SaveThenOpenInAnotherInstallation) {
  MakeMedia();
  Save(Magazine("trip.kvd"));
  ASSERT_TRUE(ui.messages.empty());

  // The other installation has one of the two templates, older, and none of the media.
  TempFolder otherBase;
  AppPaths otherPaths(otherBase.base());
  ScriptedUi otherUi;
  RecordingFrame otherFrame;
  RecordingMovie otherMovie;
  CMainFrameCore other(otherPaths, otherUi, otherFrame);
  other.AttachEditFlash(&otherMovie);
  const fs::path res = otherPaths.ResourcesFolder();
  WriteFile(res / "buttonTempletes/btn.png", "older button");
  fs::create_directories(res / "videoTemplates");
  fs::create_directories(res / "pictureLib");
  fs::create_directories(res / "flash");
  WriteFile(otherPaths.KoviInfoFile(), "<previous/>");
  // No "temp" folder, no "audios" or "videos" library.

  otherUi.filesToOpen.push_back({Magazine("trip.kvd")});
  other.OnCommand(cmd::kOpen);
  ASSERT_EQ(otherUi.fileDialogs.size(), 1u);
  EXPECT_EQ(otherUi.fileDialogs[0].title, "打开杂志");
  EXPECT_FALSE(otherUi.fileDialogs[0].multiple);
  EXPECT_TRUE(otherUi.fileDialogs[0].mustExist);
  EXPECT_TRUE(otherUi.messages.empty());
  EXPECT_EQ(other.MagazinePath(), Magazine("trip.kvd"));

  EXPECT_EQ(ReadFile(otherPaths.KoviInfoFile()), kDescription);
  EXPECT_EQ(ReadFile(res / "pictureLib/c.jpg"), "saved pictureLib/c.jpg");
  EXPECT_EQ(ReadFile(res / "audios/m.mp3"), "saved audios/m.mp3");
  EXPECT_EQ(ReadFile(res / "videos/v.flv"), "saved videos/v.flv");
  EXPECT_EQ(ReadFile(res / "buttonTempletes/btn.png"), "saved buttonTempletes/btn.png");
  EXPECT_FALSE(fs::exists(res / "videoTemplates/skin.swf"));  // templates are only refreshed
  EXPECT_FALSE(fs::exists(res / "flash/f.swf"));              // "flash" is not restored
  EXPECT_EQ(Tree(otherPaths.TempFolder()), Strings{});
  // Saving and opening each showed their progress, and the window is gone again.
  EXPECT_EQ(ui.progressTexts, Strings{kSavingText});
  EXPECT_EQ(otherUi.progressTexts, Strings{kOpeningText});
  EXPECT_EQ(ui.progressDepth, 0);
  EXPECT_EQ(otherUi.progressDepth, 0);
  EXPECT_EQ(ui.reportsOutsideWork + otherUi.reportsOutsideWork, 0);
  ASSERT_FALSE(otherUi.progress.empty());
  EXPECT_EQ(otherUi.progress.back().first, otherUi.progress.back().second);
  EXPECT_EQ(otherMovie.variables,
            (std::vector<std::pair<std::string, std::string>>{{var::kOperateType, "onFileOpen"}}));
}

// An archive that does not come out whole, or holds no description, is not opened: the author
// sees why, the movie is not told to reload, and the magazine being edited stays as it was.
TEST_F(FlowsTest, AnArchiveThatCannotBeOpenedLeavesTheCurrentMagazine) {
  MakeMedia();
  Save(Magazine("trip.kvd"));
  ASSERT_TRUE(ui.messages.empty());
  const std::string good = ReadFile(Magazine("trip.kvd"));
  MakeArchive(Magazine("no-description.kvd"), {{"pictureLib.zip", ""}, {"notes.txt", "n"}});
  const std::string noDescription = ReadFile(Magazine("no-description.kvd"));
  // The same archive with one byte of the description's packed data changed.
  const size_t name = good.find("koviInfo.xml");
  ASSERT_EQ(good.compare(name - 30, 4, "PK\x03\x04"), 0);
  const size_t extra = static_cast<uint8_t>(good[name - 2]) | static_cast<uint8_t>(good[name - 1])
                                                                  << 8;
  std::string damaged = good;
  damaged[name + 12 + extra + 2] ^= 0x55;

  // Whole archives whose descriptions no conforming parser reads safely.
  auto withDescription = [&](const char* name, const std::string& description) {
    MakeArchive(Magazine(name), {{"koviInfo.xml", description}});
    return ReadFile(Magazine(name));
  };
  std::string deep;
  for (int i = 0; i < 500; ++i) deep = "<e>" + deep + "</e>";
  const std::string bomb = withDescription("bomb.kvd",
                                           "<!DOCTYPE m [<!ENTITY a \"aa\"><!ENTITY b "
                                           "\"&a;&a;&a;\">]><m><coverPage letfBg=\"&b;\"/></m>");
  const std::string broken = withDescription(
      "broken.kvd", "<magazine><coverPage letfBg=\"pictureLib\\c.jpg\"></magazine>");
  const std::string tooDeep = withDescription("deep.kvd", deep);

  const struct {
    const char* name;
    std::string content;
    const char* firstMessage;       // the archive's own message, when it has one
    const char* reason = nullptr;   // why its description is refused, when it is
    const char* givenUp = nullptr;  // part of the message of an archive given up as a whole
  } cases[] = {
      {"garbage.kvd", "this is not an archive", "* Failed to open folders.zip"},
      {"empty.kvd", "", "* Failed to open folders.zip"},
      // Cut in half, the archive may still end in a directory (a nested archive's) that leads
      // nowhere: nothing can be read from it, whatever it says.
      {"truncated.kvd", good.substr(0, good.size() / 2), nullptr},
      {"damaged.kvd", damaged, nullptr},
      {"no-description.kvd", noDescription, nullptr},
      {"bomb.kvd", bomb, nullptr, kDescriptionDefinesEntities},
      {"broken.kvd", broken, nullptr, kDescriptionNotWellFormed},
      {"deep.kvd", tooDeep, nullptr, kDescriptionTooDeep},
      {"zipbomb.kvd",
       RawArchiveBytes(
           {{"koviInfo.xml", "<kovi/>"},
            {"pictureLib.zip", RawArchiveBytes({{"zeros.jpg", std::string(40 << 20, '\0')}})}}),
       nullptr, nullptr, "压缩炸弹"},
      {"twice.kvd",
       RawArchiveBytes({{"../koviInfo.xml", "<first/>"}, {"koviInfo.xml", "<second/>"}}), nullptr,
       nullptr, "koviInfo.xml"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The magazine being edited, and what an interrupted open left behind.
    WriteFile(paths.KoviInfoFile(), "<current/>");
    for (const char* file : {"pictureLib/c.jpg", "audios/m.mp3"})
      WriteFile(Resources() / file, "current");
    WriteFile(Resources() / "temp/editFile/koviInfo.xml", "<stale/>");
    WriteFile(Resources() / "temp/editFile/pictureLib/stale.jpg", "stale");
    // The magazine's own file is "current.kvd", with nothing left to save.
    Flows().TakeRecovered("current.kvd");
    Flows().OnModifiedChange(false);
    ui.messages.clear();
    movie.variables.clear();
    WriteFile(Magazine(c.name), c.content);

    ui.filesToOpen.push_back({Magazine(c.name)});
    core.OnCommand(cmd::kOpen);
    ASSERT_FALSE(ui.messages.empty());
    if (c.firstMessage != nullptr) {
      EXPECT_EQ(ui.messages.front(), c.firstMessage);
    }
    if (c.givenUp != nullptr) {
      EXPECT_NE(ui.messages.front().find("项目没有打开"), std::string::npos) << ui.messages.front();
      EXPECT_NE(ui.messages.front().find(c.givenUp), std::string::npos) << ui.messages.front();
    }
    if (c.reason == nullptr) {
      EXPECT_EQ(ui.messages.back(), "打开杂志失败！\n" + Magazine(c.name));
    } else {
      const std::string reason = Tr(c.reason);
      EXPECT_TRUE(ui.messages.back().starts_with("打开杂志失败！\n" + Magazine(c.name) + "\n" +
                                                 reason.substr(0, reason.find('{'))))
          << ui.messages.back();
    }
    EXPECT_TRUE(movie.variables.empty());
    EXPECT_EQ(core.MagazinePath(), "current.kvd");
    EXPECT_EQ(ReadFile(paths.KoviInfoFile()), "<current/>");
    EXPECT_EQ(ReadFile(Resources() / "pictureLib/c.jpg"), "current");
    EXPECT_EQ(ReadFile(Resources() / "audios/m.mp3"), "current");
    EXPECT_FALSE(fs::exists(Resources() / "pictureLib/stale.jpg"));
    EXPECT_EQ(Tree(paths.TempFolder()), Strings{});
  }

  // The good archive still opens.
  ui.messages.clear();
  ui.filesToOpen.push_back({Magazine("trip.kvd")});
  core.OnCommand(cmd::kOpen);
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(ReadFile(paths.KoviInfoFile()), kDescription);
  EXPECT_EQ(ReadFile(Resources() / "pictureLib/c.jpg"), "saved pictureLib/c.jpg");
  EXPECT_EQ(core.MagazinePath(), Magazine("trip.kvd"));
  EXPECT_EQ(Sent(var::kOperateType), Strings{"onFileOpen"});

  ui.messages.clear();
  movie.variables.clear();
  core.OnCommand(cmd::kOpen);  // cancelled
  EXPECT_TRUE(movie.variables.empty());
  EXPECT_TRUE(ui.messages.empty());
}

// A title "x > y" written raw by an older tool: the opened description is repaired, the movie
// reads it escaped, and the next save carries the picture the walk could not reach before.
TEST_F(FlowsTest, AnOlderProjectWithARawAngleBracketOpensRepairedAndSavesItsPictures) {
  const std::string older =
      "<magazine title=\"x > y\"><coverPage title=\"<foobar>\" letfBg=\"pictureLib\\c.jpg\" "
      "rightBg=\"\" "
      "musicBg=\"\"/></magazine>";
  MakeArchive(Magazine("older.kvd"), {{"koviInfo.xml", older},
                                      {"pictureLib.zip", RawArchiveBytes({{"c.jpg", "picture"}})}});
  ui.filesToOpen.push_back({Magazine("older.kvd")});
  core.OnCommand(cmd::kOpen);
  ASSERT_TRUE(ui.messages.empty()) << ui.messages.front();
  const std::string repaired =
      "<magazine title=\"x &gt; y\"><coverPage title=\"&lt;foobar&gt;\" "
      "letfBg=\"pictureLib\\c.jpg\" rightBg=\"\" "
      "musicBg=\"\"/></magazine>";
  EXPECT_EQ(ReadFile(paths.KoviInfoFile()), repaired);

  Save(Magazine("saved.kvd"), older);  // the movie may still answer as the older tool wrote
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(ListArchive(Magazine("saved.kvd")),
            (Strings{"koviInfo.xml", "pictureLib.zip", "pictureLib.zip/c.jpg"}));
}

// An answer of the movie the maker cannot take in fails the save at once: nothing is written and
// nothing that waited for the save (here a New) happens.
TEST_F(FlowsTest, ADescriptionTheMakerCannotTakeInFailsTheSave) {
  ui.answers.push_back(Reply::Yes);
  ui.fileToSave.push_back(Magazine("never.kvd"));
  core.OnCommand(cmd::kNew);
  movie.variables.clear();
  core.Commands().OnFSCommand("onSaveKovi", "<magazine><coverPage></magazine>");
  ASSERT_EQ(ui.messages.size(), 1u);
  const std::string reason = Tr(kDescriptionNotWellFormed);
  EXPECT_TRUE(ui.messages[0].starts_with("保存杂志失败！\n" + Magazine("never.kvd") + "\n" +
                                         reason.substr(0, reason.find('{'))))
      << ui.messages[0];
  EXPECT_FALSE(fs::exists(Magazine("never.kvd")));
  EXPECT_TRUE(movie.variables.empty());
  EXPECT_EQ(Flows().WaitingAfterSave(), AfterSave::Nothing);
}

// Opened, saved and opened again, a project from a Windows maker keeps every Chinese name: on
// disk, in the description and in the saved archive, all in UTF-8.
TEST_F(FlowsTest, WindowsMakerProjectOpensSavesAndReopensInUtf8) {
  const std::string original = Magazine("春天.kvd");
  WindowsProject::Write(original);
  const std::string originalBytes = ReadFile(original);
  const std::string utf8Description = WindowsProject::Description("UTF-8");

  auto expectOpened = [&](const std::string& when) {
    EXPECT_TRUE(ui.messages.empty()) << when << ": " << ui.messages.front();
    EXPECT_EQ(ReadFile(paths.KoviInfoFile()), utf8Description) << when;
    for (const auto& media : WindowsProject::Files()) {
      EXPECT_EQ(ReadFile(Resources() / media.library / media.name), media.content)
          << when << ": " << media.name;
    }
    for (const char* library : {"pictureLib", "audios", "videos"}) {
      for (const auto& file : fs::directory_iterator(Resources() / library)) {
        EXPECT_TRUE(IsValidUtf8(file.path().filename().string()))
            << when << ": " << Hex(file.path().string());
      }
    }
  };

  ui.filesToOpen.push_back({original});
  core.OnCommand(cmd::kOpen);
  expectOpened("first open");
  EXPECT_EQ(ReadFile(original), originalBytes);  // the archive itself is never changed
  EXPECT_EQ(Sent(var::kOperateType), Strings{"onFileOpen"});

  // The movie sends back the description it read. Every reference must find its file: the save
  // stages exactly the referenced files, so the archive lists them all.
  const std::string saved = Magazine("再存.kvd");
  Save(saved, ReadFile(paths.KoviInfoFile()));
  ASSERT_TRUE(ui.messages.empty()) << ui.messages.front();
  std::vector<ListedEntry> entries = ListRawEntries(saved);
  Strings names;
  for (const ListedEntry& entry : entries) {
    names.push_back(entry.path);
    bool ascii =
        std::all_of(entry.path.begin(), entry.path.end(), [](char c) { return (c & 0x80) == 0; });
    EXPECT_TRUE(IsValidUtf8(entry.path)) << Hex(entry.path);
    EXPECT_TRUE(ascii || (entry.flags & kUtf8Flag) != 0) << entry.path << " is not flagged UTF-8";
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names,
            (Strings{"audios.zip", "audios.zip/背景音乐.mp3", "koviInfo.xml", "pictureLib.zip",
                     "pictureLib.zip/封面.jpg", "pictureLib.zip/春天 花.jpg",
                     "pictureLib.zip/謀略.png", "videos.zip", "videos.zip/访谈.flv"}));
  EXPECT_EQ(ReadRawEntry(saved, "koviInfo.xml"), utf8Description);

  // Opened again into an emptied installation, it reads the same.
  for (const char* library : {"pictureLib", "audios", "videos"}) {
    fs::remove_all(Resources() / library);
    fs::create_directories(Resources() / library);
  }
  fs::remove(paths.KoviInfoFile());
  ui.filesToOpen.push_back({saved});
  core.OnCommand(cmd::kOpen);
  expectOpened("reopen");
}

TEST_F(FlowsTest, MergeCopiesOnlyWhatBelongsToTheLibraries) {
  fs::path folder = Resources() / "temp/editFile";
  WriteFile(folder / "koviInfo.xml", "<merged/>");
  WriteFile(folder / "onLineKoviInfo.xml", "<not merged/>");
  WriteFile(folder / "pictureLib/p.jpg", "p");
  WriteFile(folder / "pictureLib/nested/deep.jpg", "not merged");
  WriteFile(folder / "PictureLib/wrong-case.jpg", "not merged");
  WriteFile(folder / "videoTemplates/known.swf", "new template");
  WriteFile(folder / "videoTemplates/unknown.swf", "not merged");
  WriteFile(folder / "other/o.txt", "not merged");
  WriteFile(Resources() / "videoTemplates/known.swf", "old template");
  WriteFile(temp.path() / "outside.jpg", "outside");
  fs::create_symlink(temp.path() / "outside.jpg", folder / "pictureLib/link.jpg");

  CProjectFlows::MergeOpenedProject(paths, folder.string());
  EXPECT_EQ(ReadFile(paths.KoviInfoFile()), "<merged/>");
  EXPECT_FALSE(fs::exists(paths.OnLineKoviInfoFile()));
  EXPECT_EQ(Tree(Resources() / "pictureLib"), Strings{"p.jpg"});
  EXPECT_EQ(Tree(Resources() / "videoTemplates"), Strings{"known.swf"});
  EXPECT_EQ(ReadFile(Resources() / "videoTemplates/known.swf"), "new template");
  EXPECT_FALSE(fs::exists(folder));
}

// Apart from the installation, an opened archive lands in the working tree only; a template the
// installation ships counts as there and is shadowed by the archive's copy.
TEST_F(FlowsTest, AnOpenedArchiveLandsInTheWorkingTreeOnly) {
  fs::path folder = Resources() / "temp/editFile";
  WriteFile(folder / "koviInfo.xml", "<opened/>");
  WriteFile(folder / "pictureLib/p.jpg", "p");
  WriteFile(folder / "videoTemplates/shipped.swf", "archive's template");
  WriteFile(folder / "videoTemplates/unknown.swf", "not merged");
  // The fixture's tree is the installation; the working tree is elsewhere.
  TempFolder work;
  AppPaths apart(paths.BaseFolder(), work.base());
  ASSERT_TRUE(LayOutWorkingTree(apart, false));
  WriteFile(Resources() / "videoTemplates/shipped.swf", "installed template");
  WriteFile(Resources() / "koviInfo.xml", "<installed/>");

  CProjectFlows::MergeOpenedProject(apart, folder.string());
  const fs::path working = apart.ResourcesFolder();
  EXPECT_EQ(ReadFile(working / "koviInfo.xml"), "<opened/>");
  EXPECT_EQ(ReadFile(working / "pictureLib/p.jpg"), "p");
  EXPECT_EQ(ReadFile(working / "videoTemplates/shipped.swf"), "archive's template");
  EXPECT_FALSE(fs::exists(working / "videoTemplates/unknown.swf"));
  EXPECT_EQ(ReadFile(Resources() / "videoTemplates/shipped.swf"), "installed template");
  EXPECT_EQ(ReadFile(Resources() / "koviInfo.xml"), "<installed/>");
  EXPECT_FALSE(fs::exists(Resources() / "pictureLib/p.jpg"));
  EXPECT_EQ(*apart.ResolveLibraryPath("videoTemplates\\shipped.swf"),
            (working / "videoTemplates/shipped.swf").string());
}

TEST_F(FlowsTest, NewMagazine) {
  core.OnCommand(cmd::kAddPage);
  movie.variables.clear();

  // No: cleared at once.
  ui.yesNo.push_back(false);
  core.OnCommand(cmd::kNew);
  EXPECT_EQ(ui.questions, Strings{"是否保存现有杂志？"});
  EXPECT_EQ(core.PageSelector().PageCount(), 0);
  EXPECT_EQ(Sent(var::kOperateType), Strings{"onNewFile"});

  // Yes, then the save dialog cancelled: nothing happens, now or at a later save.
  core.OnCommand(cmd::kAddPage);
  movie.variables.clear();
  ui.yesNo.push_back(true);
  core.OnCommand(cmd::kNew);
  EXPECT_EQ(Flows().WaitingAfterSave(), AfterSave::Nothing);
  Save(Magazine("later.kvd"), "<magazine/>");
  EXPECT_EQ(core.PageSelector().PageCount(), 1);
  EXPECT_EQ(Sent(var::kOperateType), Strings{"onSaved"});

  // Yes with a path: the magazine is cleared only once the save has completed.
  movie.variables.clear();
  ui.yesNo.push_back(true);
  ui.fileToSave.push_back(Magazine("before-new.kvd"));
  core.OnCommand(cmd::kNew);
  EXPECT_EQ(Flows().WaitingAfterSave(), AfterSave::NewMagazine);
  EXPECT_EQ(Sent(var::kPriviewType), Strings{"saveKovi"});
  EXPECT_TRUE(Sent(var::kOperateType).empty());
  EXPECT_EQ(core.PageSelector().PageCount(), 1);
  core.Commands().OnFSCommand("onSaveKovi", "<magazine/>");
  EXPECT_TRUE(fs::exists(Magazine("before-new.kvd")));
  EXPECT_EQ(Flows().WaitingAfterSave(), AfterSave::Nothing);
  EXPECT_EQ(core.PageSelector().PageCount(), 0);
  EXPECT_EQ(Sent(var::kOperateType), (Strings{"onSaved", "onNewFile"}));
}

// A question closed without an answer (its title bar's close button, Escape) changes nothing;
// changes not yet saved are offered for saving before Open and before the maker ends.
TEST_F(FlowsTest, UnsavedWorkIsNeverDroppedWithoutAnAnswer) {
  core.OnCommand(cmd::kAddPage);
  core.Commands().OnFSCommand("onModifiedChange", "true");
  movie.variables.clear();

  // New, closed: the pages stay.
  ui.answers.push_back(Reply::Cancel);
  core.OnCommand(cmd::kNew);
  EXPECT_EQ(ui.questions, Strings{"是否保存现有杂志？"});
  EXPECT_EQ(core.PageSelector().PageCount(), 1);
  EXPECT_TRUE(movie.variables.empty());

  // Open with changes: closed, nothing; Yes, the save comes first and the open dialog once it is
  // written.
  ui.questions.clear();
  ui.answers.push_back(Reply::Cancel);
  core.OnCommand(cmd::kOpen);
  EXPECT_EQ(ui.questions, Strings{"是否保存现有杂志？"});
  EXPECT_TRUE(ui.fileDialogs.empty());
  ui.answers.push_back(Reply::Yes);
  ui.fileToSave.push_back(Magazine("before-open.kvd"));
  core.OnCommand(cmd::kOpen);
  ASSERT_EQ(ui.fileDialogs.size(), 1u);
  EXPECT_EQ(ui.fileDialogs[0].title, "保存杂志");
  core.Commands().OnFSCommand("onSaveKovi", "<magazine/>");
  ASSERT_EQ(ui.fileDialogs.size(), 2u);
  EXPECT_EQ(ui.fileDialogs[1].title, "打开杂志");
  EXPECT_FALSE(core.IsModified());
  // Without changes, Open asks nothing.
  ui.questions.clear();
  core.OnCommand(cmd::kOpen);
  EXPECT_TRUE(ui.questions.empty());
  EXPECT_EQ(ui.fileDialogs.size(), 3u);

  // The end of the maker: each answer and what it leads to.
  struct Case {
    bool modified;
    std::vector<Reply> answers;
    std::optional<std::string> saveAs;  // the save dialog's choice
    bool endsNow;
    size_t questions;
    bool savesThenEnds;
  };
  const Case cases[] = {
      {false, {Reply::Cancel}, {}, false, 1, false},
      {false, {Reply::No}, {}, false, 1, false},
      {false, {Reply::Yes}, {}, true, 1, false},
      {true, {Reply::Yes, Reply::No}, {}, true, 2, false},
      {true, {Reply::Yes, Reply::Cancel}, {}, false, 2, false},
      {true, {Reply::Yes, Reply::Yes}, std::nullopt, false, 2, false},
      {true, {Reply::Yes, Reply::Yes}, Magazine("before-exit.kvd"), false, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "modified " << c.modified << ", " << c.answers.size() << " answers");
    core.Commands().OnFSCommand("onModifiedChange", c.modified ? "true" : "false");
    ui.questions.clear();
    ui.answers.assign(c.answers.begin(), c.answers.end());
    ui.fileToSave.clear();
    ui.fileToSave.push_back(c.saveAs);
    frame.closedWithoutAsking = 0;
    EXPECT_EQ(core.ConfirmExit(), c.endsNow);
    ASSERT_EQ(ui.questions.size(), c.questions);
    EXPECT_EQ(ui.questions[0], "确定要退出吗？");
    if (c.questions > 1) EXPECT_EQ(ui.questions[1], "杂志的修改还没有保存，退出前要保存吗？");
    EXPECT_EQ(Flows().WaitingAfterSave(),
              c.savesThenEnds ? AfterSave::EndMaker : AfterSave::Nothing);
    if (c.savesThenEnds) {
      EXPECT_EQ(frame.closedWithoutAsking, 0) << "the maker waits for the save";
      core.Commands().OnFSCommand("onSaveKovi", "<magazine/>");
      EXPECT_TRUE(fs::exists(Magazine("before-exit.kvd")));
      EXPECT_EQ(frame.closedWithoutAsking, 1);
    }
  }

  // A save that fails keeps the maker running.
  core.Commands().OnFSCommand("onModifiedChange", "true");
  ui.answers.assign({Reply::Yes, Reply::Yes});
  ui.fileToSave.push_back(paths.BaseFolder() + "no such folder/x.kvd");
  frame.closedWithoutAsking = 0;
  EXPECT_FALSE(core.ConfirmExit());
  core.Commands().OnFSCommand("onSaveKovi", "<magazine/>");
  EXPECT_EQ(frame.closedWithoutAsking, 0);
  EXPECT_EQ(Flows().WaitingAfterSave(), AfterSave::Nothing);
}

TEST_F(FlowsTest, AFailedSaveIsReportedAndKeepsTheMagazine) {
  core.OnCommand(cmd::kAddPage);
  movie.variables.clear();
  ui.yesNo.push_back(true);
  const std::string target = paths.BaseFolder() + "no such folder/x.kvd";
  ui.fileToSave.push_back(target);
  core.OnCommand(cmd::kNew);
  core.Commands().OnFSCommand("onSaveKovi", "<magazine/>");

  EXPECT_EQ(ui.messages, Strings{std::string("保存杂志失败！\n") + target});
  EXPECT_EQ(Flows().WaitingAfterSave(), AfterSave::Nothing);
  EXPECT_EQ(core.PageSelector().PageCount(), 1);
  EXPECT_TRUE(Sent(var::kOperateType).empty());
  EXPECT_FALSE(fs::exists(paths.StagingFolder()));
  EXPECT_FALSE(fs::exists(paths.StagingFolder() + ".zip"));

  // A target that cannot be replaced stays as it was.
  ui.messages.clear();
  WriteFile(Magazine("dir.kvd/inside.txt"), "inside");
  Save(Magazine("dir.kvd"), "<magazine/>");
  EXPECT_EQ(ui.messages, Strings{std::string("保存杂志失败！\n") + Magazine("dir.kvd")});
  EXPECT_EQ(ReadFile(Magazine("dir.kvd/inside.txt")), "inside");
}

// Runs check in a child process in which folder is a file system of its own of `size` (a user and
// mount namespace of its own): its exit code, or -1 when this system gives no such namespace.
int OnASmallDisk(const std::string& folder, const char* size, const std::function<int()>& check) {
  const uid_t uid = getuid();
  const gid_t gid = getgid();
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    auto put = [](const char* file, const std::string& text) { std::ofstream(file) << text; };
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) _exit(100);
    put("/proc/self/setgroups", "deny");
    put("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1");
    put("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
    if (mount("none", folder.c_str(), "tmpfs", 0, (std::string("size=") + size).c_str()) != 0)
      _exit(100);
    _exit(check());
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) == 100)
    return -1;
  return WEXITSTATUS(status);
}

// A save onto a full disk: said as such, and the project already there keeps its bytes (an archive
// that did not come out whole never takes its place), with nothing left beside it.
TEST_F(FlowsTest, AFullDiskIsToldAndTheOldArchiveStays) {
  std::string big(3 << 20, '\0');
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>((i * 2654435761u) >> 13);
  WriteFile(Resources() / "pictureLib/big.jpg", big);
  fs::create_directories(paths.MagazineFolder());
  const int code = OnASmallDisk(paths.MagazineFolder(), "1m", [&] {
    WriteFile(Magazine("trip.kvd"), "the project as it was");
    ui.answers.push_back(Reply::Yes);  // not the open project's own file: 替换
    Save(Magazine("trip.kvd"),
         "<magazine><coverPage letfBg=\"pictureLib\\big.jpg\" rightBg=\"\" "
         "musicBg=\"\"/></magazine>");
    if (ui.messages.empty() ||
        ui.messages.back() !=
            "磁盘已满，杂志没有保存（原来的文件没有改变）：\n" + Magazine("trip.kvd"))
      return 1;
    if (ReadFile(Magazine("trip.kvd")) != "the project as it was") return 2;
    if (Tree(paths.MagazineFolder()) != Strings{"trip.kvd"}) return 3;
    return 0;
  });
  if (code < 0) GTEST_SKIP() << "no user namespaces here";
  EXPECT_EQ(code, 0)
      << "1: not told as a full disk, 2: the old project changed, 3: something left beside it";
}

// 取消 at several points of a save, up to the moment the packing ends: the old archive keeps its
// bytes, nothing is left beside it or in the resources folder, and the New that waited for the
// save is dropped with the magazine kept.
TEST_F(FlowsTest, ACancelledSaveLeavesTheOldArchiveAsItWas) {
  Save(Magazine("trip.kvd"), "<magazine/>");
  const std::string old = ReadFile(Magazine("trip.kvd"));
  MakeMedia();
  // One report as the packing starts, one after each of the seven files.
  for (int reports : {1, 4, 8}) {
    SCOPED_TRACE(reports);
    core.OnCommand(cmd::kAddPage);
    const int pages = core.PageSelector().PageCount();
    movie.variables.clear();
    ui.yesNo.push_back(true);
    ui.fileToSave.push_back(Magazine("trip.kvd"));
    core.OnCommand(cmd::kNew);
    ui.cancelAfterReports = static_cast<int>(ui.progress.size()) + reports;
    core.Commands().OnFSCommand("onSaveKovi", kDescription);
    ui.cancelAfterReports = -1;

    EXPECT_EQ(ReadFile(Magazine("trip.kvd")), old);
    EXPECT_EQ(Tree(paths.MagazineFolder()), Strings{"trip.kvd"});
    EXPECT_FALSE(fs::exists(paths.StagingFolder()));
    EXPECT_FALSE(fs::exists(paths.StagingFolder() + ".zip"));
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(Flows().WaitingAfterSave(), AfterSave::Nothing);
    EXPECT_TRUE(Sent(var::kOperateType).empty());
    EXPECT_EQ(core.PageSelector().PageCount(), pages);
    EXPECT_EQ(ui.progressDepth, 0);
  }
  // Without the cancel the same save replaces it.
  Save(Magazine("trip.kvd"));
  EXPECT_EQ(ListArchive(Magazine("trip.kvd")).size(), 13u);
}

// 取消 at several points of an open, up to the moment the last entry came out: the description,
// the libraries and the magazine's path stay as they were, the movie hears nothing, and the
// temporary copies are gone.
TEST_F(FlowsTest, ACancelledOpenLeavesTheWorkingTreeAsItWas) {
  MakeMedia();
  Save(Magazine("trip.kvd"));
  const std::string archive = ReadFile(Magazine("trip.kvd"));
  const char* current[] = {"pictureLib/c.jpg", "audios/m.mp3", "videos/v.flv",
                           "buttonTempletes/btn.png"};
  // One report as the unpacking starts, one after each of the seven files, one at its end.
  for (int reports : {1, 4, 9}) {
    SCOPED_TRACE(reports);
    WriteFile(paths.KoviInfoFile(), "<current/>");
    for (const char* file : current) WriteFile(Resources() / file, "current");
    const Strings before = Tree(Resources());
    // The magazine's own file is "current.kvd", with nothing left to save.
    Flows().TakeRecovered("current.kvd");
    Flows().OnModifiedChange(false);
    movie.variables.clear();
    ui.filesToOpen.push_back({Magazine("trip.kvd")});
    ui.cancelAfterReports = static_cast<int>(ui.progress.size()) + reports;
    core.OnCommand(cmd::kOpen);
    ui.cancelAfterReports = -1;

    EXPECT_EQ(Tree(Resources()), before);
    EXPECT_EQ(ReadFile(paths.KoviInfoFile()), "<current/>");
    for (const char* file : current) EXPECT_EQ(ReadFile(Resources() / file), "current") << file;
    EXPECT_EQ(core.MagazinePath(), "current.kvd");
    EXPECT_TRUE(movie.variables.empty());
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(ReadFile(Magazine("trip.kvd")), archive);
  }
}

// The save on a worker thread of its own, as the window runs it, cancelled from this thread while
// it packs: the worker stops and the old archive keeps its bytes.
TEST_F(FlowsTest, ASaveOnAWorkerStopsWhenCancelledFromAnotherThread) {
  Save(Magazine("trip.kvd"), "<magazine/>");
  const std::string old = ReadFile(Magazine("trip.kvd"));
  MakeMedia();
  CWorkerServices worker;
  SaveOutcome outcome;
  std::thread thread([&] {
    CancelGate gate(worker);
    outcome = CProjectFlows::WriteProjectArchive(paths, kDescription, Magazine("trip.kvd"), gate);
  });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (worker.Progress().second == 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::yield();
  }
  EXPECT_GT(worker.Progress().second, 0u);
  worker.Cancel();
  thread.join();
  EXPECT_EQ(outcome.result, WorkResult::Cancelled);
  EXPECT_EQ(ReadFile(Magazine("trip.kvd")), old);
  EXPECT_EQ(Tree(paths.MagazineFolder()), Strings{"trip.kvd"});
}

// Nothing can be asked from the worker: a question is answered as a box closed without an answer.
TEST(WorkerServicesTest, AQuestionFromTheWorkerChangesNothing) {
  CWorkerServices worker;
  EXPECT_EQ(worker.Ask(Question{"是否保存现有杂志？"}), Reply::Cancel);
  EXPECT_FALSE(worker.AskYesNo("该文件名已存在，是否覆盖？", kMakerTitle));
}

// While a save runs the maker waits: every command is disabled and refused with a word, a second
// save is refused, and what the movie says waits for the work. The work's own messages are shown
// only after it, then what follows it.
TEST_F(FlowsTest, WhileLongWorkRunsTheMakerWaitsForIt) {
  auto held = std::make_unique<HeldWork>(ui);
  HeldWork& work = *held;
  core.SetBackgroundWork(std::move(held));
  MakeMedia();
  ui.fileToSave.push_back(Magazine("trip.kvd"));
  core.OnCommand(cmd::kSave);
  core.Commands().OnFSCommand("onSaveKovi", kDescription);
  ASSERT_TRUE(work.Busy());
  EXPECT_EQ(work.texts, Strings{kSavingText});

  for (int command : {cmd::kNew, cmd::kOpen, cmd::kSave, cmd::kSaveAs, cmd::kPublish, cmd::kUndo,
                      cmd::kInsertPicture, cmd::kInsertVideo, cmd::kAddPage, cmd::kRemovePage,
                      cmd::kNextPage, cmd::kEditText, cmd::kPreviewAll}) {
    EXPECT_FALSE(core.GetCommandState(command).enabled) << command;
  }
  EXPECT_TRUE(core.GetCommandState(cmd::kEditPicture).checked);  // the marks stay
  movie.variables.clear();
  const int pages = core.PageSelector().PageCount();
  EXPECT_TRUE(core.OnCommand(cmd::kAddPage));
  EXPECT_EQ(ui.messages, Strings{kWorkRunningMessage});
  EXPECT_EQ(core.PageSelector().PageCount(), pages);
  core.Commands().OnFSCommand("onSaveKovi", "<second/>");
  core.Commands().OnFSCommand("onMessageTip", "after the save");
  EXPECT_EQ(ui.messages, Strings{kWorkRunningMessage});
  EXPECT_TRUE(movie.variables.empty());
  EXPECT_FALSE(fs::exists(Magazine("trip.kvd")));

  // The held "onSaveKovi" comes once the first save is over: it is a save of its own, and the
  // tip waits for that one too.
  work.RunHeld();
  EXPECT_TRUE(work.Busy());
  EXPECT_EQ(ui.messages, Strings{kWorkRunningMessage});
  EXPECT_EQ(ListArchive(Magazine("trip.kvd")).size(), 13u);
  work.RunHeld();
  EXPECT_FALSE(work.Busy());
  EXPECT_EQ(ui.messages, (Strings{kWorkRunningMessage, "after the save"}));
  EXPECT_EQ(ListArchive(Magazine("trip.kvd")), Strings{"koviInfo.xml"});
  EXPECT_TRUE(core.GetCommandState(cmd::kAddPage).enabled);

  // An archive that cannot be opened: the unpacking's messages, then the open's own.
  ui.messages.clear();
  WriteFile(Magazine("garbage.kvd"), "this is not an archive");
  ui.filesToOpen.push_back({Magazine("garbage.kvd")});
  core.OnCommand(cmd::kOpen);
  EXPECT_TRUE(ui.messages.empty());
  work.RunHeld();
  ASSERT_GE(ui.messages.size(), 2u);
  EXPECT_EQ(ui.messages.front(), "* Failed to open folders.zip");
  EXPECT_EQ(ui.messages.back(), "打开杂志失败！\n" + Magazine("garbage.kvd"));
}

// The save dialog starts at the project's own file (the one opened, or last saved as), a name
// without ".kvd" gets it, and another existing file is replaced only when the author agrees.
TEST_F(FlowsTest, SavingStartsAtTheOwnFileAddsTheExtensionAndAsksBeforeReplacingAnother) {
  auto lastDialog = [&] {
    return std::pair(ui.fileDialogs.back().initialFolder, ui.fileDialogs.back().initialName);
  };
  using Place = std::pair<std::string, std::string>;
  Save(Magazine("trip"), "<magazine/>");
  EXPECT_EQ(lastDialog(), Place(paths.MagazineFolder(), ""));
  EXPECT_TRUE(fs::exists(Magazine("trip.kvd")));
  EXPECT_FALSE(fs::exists(Magazine("trip")));
  EXPECT_EQ(core.MagazinePath(), Magazine("trip.kvd"));

  // Its own file again: no question.
  Save(Magazine("trip.kvd"), "<magazine>again</magazine>");
  EXPECT_EQ(lastDialog(), Place(paths.MagazineFolder(), "trip.kvd"));
  EXPECT_TRUE(ui.questions.empty());

  // Opened from another folder: the save starts there, at its name.
  const std::string elsewhere = (temp.path() / "elsewhere").string();
  fs::create_directories(elsewhere);
  fs::copy_file(Magazine("trip.kvd"), elsewhere + "/Spring.KVD");
  ui.filesToOpen.push_back({elsewhere + "/Spring.KVD"});
  core.OnCommand(cmd::kOpen);
  ASSERT_EQ(core.MagazinePath(), elsewhere + "/Spring.KVD");
  ui.fileToSave.push_back(elsewhere + "/Spring.KVD");
  core.OnCommand(cmd::kSave);
  EXPECT_EQ(lastDialog(), Place(elsewhere + "/", "Spring.KVD"));
  EXPECT_TRUE(ui.questions.empty());
  core.Commands().OnFSCommand("onSaveKovi", "<magazine>elsewhere</magazine>");
  EXPECT_EQ(ListArchive(elsewhere + "/Spring.KVD"), Strings{"koviInfo.xml"});

  // Another project's file: 不替换 shows the dialog again at that name; cancelling it writes
  // nothing.
  const std::string trip = ReadFile(Magazine("trip.kvd"));
  ui.fileToSave.push_back(Magazine("trip.kvd"));
  ui.answers.push_back(Reply::No);
  movie.variables.clear();
  EXPECT_FALSE(Flows().OnSaveMagazine());
  ASSERT_EQ(ui.questions.size(), 1u);
  EXPECT_NE(ui.questions[0].find("“trip.kvd”"), std::string::npos) << ui.questions[0];
  EXPECT_EQ(lastDialog(), Place(paths.MagazineFolder(), "trip.kvd"));
  EXPECT_TRUE(movie.variables.empty());
  // 替换 replaces it.
  ui.fileToSave.push_back(Magazine("trip"));
  ui.answers.push_back(Reply::Yes);
  EXPECT_TRUE(Flows().OnSaveMagazine());
  core.Commands().OnFSCommand("onSaveKovi", "<magazine>spring</magazine>");
  EXPECT_EQ(ui.questions.size(), 2u);
  EXPECT_NE(ReadFile(Magazine("trip.kvd")), trip);
  EXPECT_EQ(core.MagazinePath(), Magazine("trip.kvd"));

  // A new magazine has no file of its own.
  ui.yesNo.push_back(false);
  core.OnCommand(cmd::kNew);
  EXPECT_TRUE(core.MagazinePath().empty());
  core.OnCommand(cmd::kSave);
  EXPECT_EQ(lastDialog(), Place(paths.MagazineFolder(), ""));
}

TEST(MagazineExtension, IsAddedUnlessTheNameEndsWithIt) {
  const std::pair<const char*, const char*> cases[] = {
      {"/m/Spring", "/m/Spring.kvd"},     {"/m/Spring.kvd", "/m/Spring.kvd"},
      {"/m/Spring.KVD", "/m/Spring.KVD"}, {"/m/v1.2", "/m/v1.2.kvd"},
      {"/m/.kvd", "/m/.kvd.kvd"},         {"/m.kvd/Spring", "/m.kvd/Spring.kvd"},
  };
  for (const auto& [typed, written] : cases)
    EXPECT_EQ(CProjectFlows::WithMagazineExtension(typed), written) << typed;
}

TEST_F(FlowsTest, SaveDialogCancelledChangesNothing) {
  core.OnCommand(cmd::kSave);
  EXPECT_TRUE(movie.variables.empty());
  EXPECT_TRUE(core.MagazinePath().empty());
  EXPECT_TRUE(core.Project().m_strPath.empty());
}

}  // namespace
}  // namespace kovi::test
