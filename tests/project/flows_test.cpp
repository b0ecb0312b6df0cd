/*
 * Drives saving, opening, merging and starting a new magazine through the same commands the window
 * sends, with scripted dialogs and a recording movie in place of the real ones. Saving takes two
 * steps: the command fixes the path and asks the movie for its description, and the archive is
 * written only when the movie answers with onSaveKovi. Dialog answers are queued before the
 * command that uses them, and a dialog with no queued answer counts as cancelled. The tests then
 * compare archives, folders, messages and the variables sent to the movie.
 */
#include <gtest/gtest.h>

#include "Kovidesk/shell/CommandDispatcher.h"
#include "Kovidesk/flash/HostMessages.h"
#include "Kovidesk/project/ProjectArchive.h"
#include "Kovidesk/project/ProjectFlows.h"
#include "Kovidesk/shell/PageSelector.h"
#include "ZipTools.h"
#include "fakes/MakerFixture.h"

namespace fs = std::filesystem;

namespace kovi::test {
namespace {

using Strings = std::vector<std::string>;

// Names one file in each of six library folders, with backslashes as separators; MakeMedia creates
// the same six with slashes. The attribute spellings are part of the format being read, so
// correcting them here would change what is tested.
const char* kDescription = R"(<magazine><coverPage letfBg="pictureLib\c.jpg" rightBg="" musicBg="audios\m.mp3">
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
      // Each file's content carries its own path, so a restored file shows both that it came from
      // the archive and that it landed in the right place.
      WriteFile(Resources() / file, std::string("saved ") + file);
    }
  }

  // The save command with a chosen path, then the movie's answer.
  void Save(const std::string& path, const std::string& description = kDescription) {
    ui.fileToSave.push_back(path);
    core.OnCommand(cmd::kSave);
    core.Commands().OnFSCommand("onSaveKovi", description);
  }

  // No separator is added, so this relies on the magazine folder's path ending in one.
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
  // The path is already set while the movie's answer is still outstanding; the answer itself
  // carries only the description.
  EXPECT_EQ(core.m_strMagazinePath, Magazine("春天.kvd"));
  EXPECT_EQ(core.Project().m_strPath, Magazine("春天.kvd"));

  core.Commands().OnFSCommand("onSaveKovi", kDescription);
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(ReadFile(paths.KoviInfoFile()), kDescription);  // as sent, not rewritten
  EXPECT_NE(core.Project().m_strDescription.find("name=\"http://videos\\v.flv\""), std::string::npos);
  // Each library is packed as a zip of its own inside the archive, next to koviInfo.xml. The names
  // from the description must have had their backslashes turned into folders for the files to be
  // found.
  EXPECT_EQ(ListArchive(Magazine("春天.kvd")),
            (Strings{"audios.zip", "audios.zip/m.mp3", "buttonTempletes.zip",
                     "buttonTempletes.zip/btn.png", "flash.zip", "flash.zip/f.swf", "koviInfo.xml",
                     "pictureLib.zip", "pictureLib.zip/c.jpg", "videoTemplates.zip",
                     "videoTemplates.zip/skin.swf", "videos.zip", "videos.zip/v.flv"}));
  EXPECT_FALSE(fs::exists(paths.StagingFolder()));
  EXPECT_FALSE(fs::exists(paths.StagingFolder() + ".zip"));
}

TEST_F(FlowsTest, SaveWithoutMediaAndAfterARelease) {
  Save(Magazine("plain.kvd"), "<magazine/>");
  EXPECT_EQ(ListArchive(Magazine("plain.kvd")), Strings{"koviInfo.xml"});

  // The release description is packed whenever its file exists. It stays in place after this save,
  // which is why the next archive contains it too.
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
  // These folders exist but are empty, so the missing skin.swf and f.swf below come from the
  // restore rules and not from a missing folder.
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
  EXPECT_EQ(other.m_strMagazinePath, Magazine("trip.kvd"));

  EXPECT_EQ(ReadFile(otherPaths.KoviInfoFile()), kDescription);
  EXPECT_EQ(ReadFile(res / "pictureLib/c.jpg"), "saved pictureLib/c.jpg");
  EXPECT_EQ(ReadFile(res / "audios/m.mp3"), "saved audios/m.mp3");
  EXPECT_EQ(ReadFile(res / "videos/v.flv"), "saved videos/v.flv");
  // The button template was already present, so the archive's version replaces the older one;
  // skin.swf had no counterpart here and is left out.
  EXPECT_EQ(ReadFile(res / "buttonTempletes/btn.png"), "saved buttonTempletes/btn.png");
  EXPECT_FALSE(fs::exists(res / "videoTemplates/skin.swf"));  // templates are only refreshed
  EXPECT_FALSE(fs::exists(res / "flash/f.swf"));              // "flash" is not restored
  EXPECT_EQ(Tree(otherPaths.TempFolder()), Strings{});
  // The whole list is compared, so opening must send the movie this one variable and nothing else.
  EXPECT_EQ(otherMovie.variables, (std::vector<std::pair<std::string, std::string>>{
                                      {var::kOperateType, "onFileOpen"}}));
}

TEST_F(FlowsTest, OpeningSomethingThatIsNotAProject) {
  WriteFile(paths.KoviInfoFile(), "<current/>");
  WriteFile(Magazine("bad.kvd"), "garbage");
  // What an interrupted open left behind must not be merged into this one.
  WriteFile(Resources() / "temp/editFile/koviInfo.xml", "<stale/>");
  WriteFile(Resources() / "temp/editFile/pictureLib/stale.jpg", "stale");

  ui.filesToOpen.push_back({Magazine("bad.kvd")});
  core.OnCommand(cmd::kOpen);
  EXPECT_EQ(ui.messages.front(), "* Failed to open folders.zip");
  EXPECT_EQ(ReadFile(paths.KoviInfoFile()), "<current/>");
  EXPECT_FALSE(fs::exists(Resources() / "pictureLib/stale.jpg"));
  EXPECT_EQ(Tree(paths.TempFolder()), Strings{});
  // The movie is told about the open even though the archive could not be read; only a cancelled
  // dialog, tried next, sends nothing.
  EXPECT_EQ(Sent(var::kOperateType), Strings{"onFileOpen"});

  ui.messages.clear();
  movie.variables.clear();
  // The one queued file was used up by the first open, so this dialog returns no choice.
  core.OnCommand(cmd::kOpen);  // cancelled
  EXPECT_TRUE(movie.variables.empty());
  EXPECT_TRUE(ui.messages.empty());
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
  // A link is not followed, even inside a library folder, so a project cannot pull in files from
  // elsewhere on the disk.
  fs::create_symlink(temp.path() / "outside.jpg", folder / "pictureLib/link.jpg");

  Flows().MergeOpenedProject(folder.string());
  EXPECT_EQ(ReadFile(paths.KoviInfoFile()), "<merged/>");
  EXPECT_FALSE(fs::exists(paths.OnLineKoviInfoFile()));
  // Only regular files directly inside a folder with the exact library name arrive: the nested
  // file, the link and the wrongly cased folder are all passed over.
  EXPECT_EQ(Tree(Resources() / "pictureLib"), Strings{"p.jpg"});
  EXPECT_EQ(Tree(Resources() / "videoTemplates"), Strings{"known.swf"});
  EXPECT_EQ(ReadFile(Resources() / "videoTemplates/known.swf"), "new template");
  // The merge uses up its source: the unpacked folder is removed, including the files that were
  // not merged.
  EXPECT_FALSE(fs::exists(folder));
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
  // Yes is queued but no path to save to, so the question is answered and the save dialog that
  // follows is cancelled.
  ui.yesNo.push_back(true);
  core.OnCommand(cmd::kNew);
  // The pending request must be dropped along with the cancelled dialog. If it stayed set, the
  // unrelated save below would clear the magazine, and the page count would be 0 instead of 1.
  EXPECT_FALSE(core.m_bNewAfterSave);
  Save(Magazine("later.kvd"), "<magazine/>");
  EXPECT_EQ(core.PageSelector().PageCount(), 1);
  EXPECT_TRUE(Sent(var::kOperateType).empty());

  // Yes with a path: the magazine is cleared only once the save has completed.
  movie.variables.clear();
  ui.yesNo.push_back(true);
  ui.fileToSave.push_back(Magazine("before-new.kvd"));
  core.OnCommand(cmd::kNew);
  // The flag carries the request across the wait for the movie. Until the answer arrives the page
  // stays and no onNewFile is sent.
  EXPECT_TRUE(core.m_bNewAfterSave);
  EXPECT_EQ(Sent(var::kPriviewType), Strings{"saveKovi"});
  EXPECT_TRUE(Sent(var::kOperateType).empty());
  EXPECT_EQ(core.PageSelector().PageCount(), 1);
  core.Commands().OnFSCommand("onSaveKovi", "<magazine/>");
  EXPECT_TRUE(fs::exists(Magazine("before-new.kvd")));
  EXPECT_FALSE(core.m_bNewAfterSave);
  EXPECT_EQ(core.PageSelector().PageCount(), 0);
  EXPECT_EQ(Sent(var::kOperateType), Strings{"onNewFile"});
}

TEST_F(FlowsTest, AFailedSaveIsReportedAndKeepsTheMagazine) {
  core.OnCommand(cmd::kAddPage);
  movie.variables.clear();
  ui.yesNo.push_back(true);
  // The parent folder does not exist, so the failure appears only when the archive is written,
  // after the movie has answered.
  const std::string target = paths.BaseFolder() + "no such folder/x.kvd";
  ui.fileToSave.push_back(target);
  core.OnCommand(cmd::kNew);
  core.Commands().OnFSCommand("onSaveKovi", "<magazine/>");

  EXPECT_EQ(ui.messages, Strings{std::string("保存杂志失败！\n") + target});
  // A failed save also ends the pending request, so a later successful save does not clear the
  // magazine.
  EXPECT_FALSE(core.m_bNewAfterSave);
  EXPECT_EQ(core.PageSelector().PageCount(), 1);
  EXPECT_TRUE(Sent(var::kOperateType).empty());
  EXPECT_FALSE(fs::exists(paths.StagingFolder()));
  EXPECT_FALSE(fs::exists(paths.StagingFolder() + ".zip"));

  // A target that cannot be replaced stays as it was.
  ui.messages.clear();
  // Writing a file below it turns dir.kvd into a folder that is not empty, which an archive cannot
  // replace.
  WriteFile(Magazine("dir.kvd/inside.txt"), "inside");
  Save(Magazine("dir.kvd"), "<magazine/>");
  EXPECT_EQ(ui.messages, Strings{std::string("保存杂志失败！\n") + Magazine("dir.kvd")});
  EXPECT_EQ(ReadFile(Magazine("dir.kvd/inside.txt")), "inside");
}

TEST_F(FlowsTest, SaveDialogCancelledChangesNothing) {
  // No path is queued, so the dialog is cancelled before anything is recorded: the movie is not
  // asked for a description and both paths stay empty.
  core.OnCommand(cmd::kSave);
  EXPECT_TRUE(movie.variables.empty());
  EXPECT_TRUE(core.m_strMagazinePath.empty());
  EXPECT_TRUE(core.Project().m_strPath.empty());
}

}  // namespace
}  // namespace kovi::test
