/*
 * Tests the importer from the file dialog to the message the movie receives, with scripted dialogs
 * and a worker that only records what is posted to it. A test queues the picked files in
 * ui.filesToOpen and the overwrite answers in ui.yesNo, calls an import, then looks at the library
 * on disk, the movie's answers and what the user was shown. Pictures and sounds are answered as
 * soon as they are copied. Flash clips and videos become jobs, so here they stop at the registered
 * job and its requests.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "MediaFixture.h"
#include "fakes/RecordingWorker.h"

namespace fs = std::filesystem;
using namespace kovi;
using namespace kovi::test;

namespace {

// MediaFixture is a base, so the core already exists when this constructor runs and the worker
// factory can be replaced before a job is submitted.
class ImportTest : public ::testing::Test, public MediaFixture {
 protected:
  ImportTest() {
    core->Jobs().SetWorkerFactory(
        [this](threads::IReplyTarget&) { return std::make_unique<RecordingWorker>(worker, true); });
  }
  // A file of the author's, outside the libraries.
  std::string Pick(const std::string& name, const std::string& content = "content of ") {
    // The file's own name ends its content, so a test can tell which source reached the library:
    // Pick("b.jpg", "new ") holds "new b.jpg".
    fs::path path = Outside() / name;
    WriteFile(path, content + name);
    return path.string();
  }
  std::string Library(const std::string& rel) const { return (Resources() / rel).string(); }

  // Filled by the recording worker; posted holds pairs of message number and job number in the
  // order they were sent.
  RecordingWorker::Record worker;
};

}  // namespace

// The imports run through member pointers with no files scripted, so each dialog is cancelled and
// only its settings are left to compare.
TEST_F(ImportTest, EachKindOpensItsOwnDialog) {
  struct Case {
    void (CMediaImporter::*import)();
    const char* title;
    const char* filter;
    std::string initialFolder;
  };
  // Only pictures and Flash clips open in their library; the other three leave the initial folder
  // empty.
  const std::string resources = Resources().string() + "/";
  const Case cases[] = {
      {&CMediaImporter::ImportPictures, "添加图片",
       "所有支持图片(*.jpg,*.gif,*.png)|*.gif;*.jpg;*.png||", resources + "pictureLib"},
      {&CMediaImporter::ImportFlashClips, "添加FLASH ", "所有支持格式(*.swf)|*.swf||",
       resources + "flash"},
      {&CMediaImporter::ImportVideos, "添加视频",
       "所有支持视频(*.wmv,*.avi,*.flv)|*.wmv;*.avi;*.flv||", ""},
      {&CMediaImporter::ImportSounds, "添加音频", "所有支持音频(*.mp3,*.flv)|*.mp3;*.flv||", ""},
      {&CMediaImporter::ImportButtonPicture, "添加图片",
       "所有支持图片(*.jpg,*.gif,*.swf,*.png)|*.gif;*.jpg;*.swf;*.png||", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    // Emptied for each case, so the single entry at index 0 belongs to the import just called.
    ui.fileDialogs.clear();
    (core->Media().*c.import)();  // cancelled: no script
    ASSERT_EQ(ui.fileDialogs.size(), 1u);
    EXPECT_EQ(ui.fileDialogs[0].title, c.title);
    EXPECT_EQ(ui.fileDialogs[0].filter, c.filter);
    EXPECT_EQ(ui.fileDialogs[0].initialFolder, c.initialFolder);
    // Holds for the button picture too, although that import uses just the first file picked.
    EXPECT_TRUE(ui.fileDialogs[0].multiple);
    EXPECT_TRUE(ui.fileDialogs[0].mustExist);
  }
  // Cancelling any of them does nothing at all.
  EXPECT_TRUE(Answers().empty());
  EXPECT_TRUE(frame.notifications.empty());
  EXPECT_TRUE(worker.posted.empty());
  // The fixture does not make this folder, so finding it would mean an import prepared its library
  // before any file was picked.
  EXPECT_FALSE(fs::exists(Resources() / "pictureLib"));
}

TEST_F(ImportTest, PicturesAreCopiedAndAnsweredOneByOneInTheDialogsOrder) {
  // The names are deliberately unsorted, so an importer that sorted them would fail the comparison
  // below. They also cover an upper-case extension and characters special to XML.
  ui.filesToOpen.push_back({Pick("c.jpg"), Pick("a.PNG"), Pick("b & <x>.gif")});
  core->Media().ImportPictures();
  EXPECT_EQ(Answers(), (std::vector<std::string>{
                           Answer("addPicturePanePic", "pictureLib\\c.jpg"),
                           Answer("addPicturePanePic", "pictureLib\\a.PNG"),
                           // Escaped, so the name reaches the movie whole.
                           Answer("addPicturePanePic", "pictureLib\\b &amp; &lt;x&gt;.gif")}));
  EXPECT_EQ(ReadFile(Library("pictureLib/c.jpg")), "content of c.jpg");
  EXPECT_EQ(ReadFile(Library("pictureLib/a.PNG")), "content of a.PNG");
  // On disk the name is the plain one; escaping belongs to the message alone.
  EXPECT_EQ(ReadFile(Library("pictureLib/b & <x>.gif")), "content of b & <x>.gif");
  EXPECT_TRUE(ui.questions.empty());
  EXPECT_TRUE(frame.notifications.empty());
}

TEST_F(ImportTest, SoundsAndButtonPicturesGoToTheirLibrariesWithTheirAnswers) {
  // Each import uses up one scripted pick, so the second list is queued only after the sounds are
  // done. The movie's answers add up over both imports.
  ui.filesToOpen.push_back({Pick("Song.MP3")});
  core->Media().ImportSounds();
  ui.filesToOpen.push_back({Pick("first.png"), Pick("second.png")});
  core->Media().ImportButtonPicture();
  EXPECT_EQ(Answers(),
            (std::vector<std::string>{Answer("onMusicPanelAddMusic", "audios\\Song.MP3"),
                                      Answer("onButtonPanelAddPic", "pictureLib\\first.png")}));
  EXPECT_EQ(ReadFile(Library("audios/Song.MP3")), "content of Song.MP3");
  EXPECT_TRUE(fs::exists(Library("pictureLib/first.png")));
  EXPECT_FALSE(fs::exists(Library("pictureLib/second.png")));  // only the first file is used
}

TEST_F(ImportTest, ReplacingALibraryFileIsAskedAndNoKeepsIt) {
  WriteFile(Library("pictureLib/a.jpg"), "old");
  WriteFile(Library("pictureLib/b.jpg"), "old");
  ui.filesToOpen.push_back({Pick("a.jpg", "new "), Pick("b.jpg", "new ")});
  // Used up in the order of the files: no for a.jpg, yes for b.jpg.
  ui.yesNo = {false, true};
  core->Media().ImportPictures();
  EXPECT_EQ(ui.questions,
            (std::vector<std::string>{"该文件名已存在，是否覆盖？", "该文件名已存在，是否覆盖？"}));
  EXPECT_EQ(ui.questionCaptions, (std::vector<std::string>{"制作器", "制作器"}));
  EXPECT_EQ(ReadFile(Library("pictureLib/a.jpg")), "old");
  EXPECT_EQ(ReadFile(Library("pictureLib/b.jpg")), "new b.jpg");
  // Both answered: the refused one with the library's own file of that name.
  EXPECT_EQ(Answers(),
            (std::vector<std::string>{Answer("addPicturePanePic", "pictureLib\\a.jpg"),
                                      Answer("addPicturePanePic", "pictureLib\\b.jpg")}));
  size_t files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(Resources() / "pictureLib")) ++files;
  EXPECT_EQ(files, 2u);  // no temporary copy left behind
}

TEST_F(ImportTest, PickingTheLibrarysOwnFileNeitherAsksNorCopies) {
  WriteFile(Library("pictureLib/mine.jpg"), "library file");
  // The same file reached by another spelling of its path.
  fs::create_directories(Outside());
  // The link's parent folder has to exist first, since creating a link does not make folders.
  fs::create_directory_symlink(Resources() / "pictureLib", Outside() / "link");
  // As text, only the first spelling equals the library's path. The one with "./" and the one
  // through the link must still be recognised as the same file, or the import would ask about
  // overwriting a file with itself.
  const std::string spellings[] = {Library("pictureLib/mine.jpg"), Library("pictureLib/./mine.jpg"),
                                   (Outside() / "link" / "mine.jpg").string()};
  for (const std::string& path : spellings) {
    SCOPED_TRACE(path);
    // Copied also covers a file that was already in place, so the caller goes on to announce it.
    EXPECT_EQ(core->Media().CopyIntoLibrary(path, "pictureLib"),
              CMediaImporter::LibraryCopy::Copied);
  }
  // Picked with "./" in its path, the file is still announced under its plain library name.
  ui.filesToOpen.push_back({spellings[1]});
  core->Media().ImportPictures();
  EXPECT_TRUE(ui.questions.empty());
  EXPECT_EQ(ReadFile(Library("pictureLib/mine.jpg")), "library file");
  EXPECT_EQ(Answers(),
            (std::vector<std::string>{Answer("addPicturePanePic", "pictureLib\\mine.jpg")}));
}

// A file that did not reach its library is reported and never placed: the movie would show an
// element whose file does not exist.
TEST_F(ImportTest, ACopyThatFailsTellsTheAuthorAndSendsNothing) {
  // Sources that cannot be read whoever runs the test: a folder and a link that leads nowhere.
  fs::create_directories(Outside() / "folder.jpg");
  fs::create_symlink(Outside() / "gone.png", Outside() / "dangling.png");
  const std::string good = Pick("good.jpg");
  // The readable file sits between the two bad ones, so the test also shows that one failure does
  // not stop the rest of the list.
  ui.filesToOpen.push_back(
      {(Outside() / "folder.jpg").string(), good, (Outside() / "dangling.png").string()});
  core->Media().ImportPictures();
  EXPECT_EQ(ui.messages,
            (std::vector<std::string>{"无法复制文件：" + (Outside() / "folder.jpg").string(),
                                      "无法复制文件：" + (Outside() / "dangling.png").string()}));
  EXPECT_EQ(ui.icons, (std::vector<MessageIcon>{MessageIcon::Error, MessageIcon::Error}));
  EXPECT_EQ(Answers(),
            (std::vector<std::string>{Answer("addPicturePanePic", "pictureLib\\good.jpg")}));
  EXPECT_FALSE(fs::exists(Library("pictureLib/folder.jpg")));

  // Replacing a library file, agreed to, that fails: the old file stays and is not announced.
  WriteFile(Library("audios/song.mp3"), "old song");
  // A folder bearing the song's name: the name clash brings up the question, and the copy then
  // fails after the yes.
  fs::create_directories(Outside() / "new" / "song.mp3");
  ui.messages.clear();
  ui.yesNo = {true};
  ui.filesToOpen.push_back({(Outside() / "new" / "song.mp3").string()});
  core->Media().ImportSounds();
  EXPECT_EQ(ui.messages,
            std::vector<std::string>{"无法复制文件：" + (Outside() / "new" / "song.mp3").string()});
  EXPECT_EQ(ReadFile(Library("audios/song.mp3")), "old song");
  // Still just good.jpg from the first import; the answers were not cleared in between.
  EXPECT_EQ(Answers().size(), 1u);

  // A clip that could not be copied gets no picture job, whose answer would place it.
  ui.messages.clear();
  ui.filesToOpen.push_back({(Outside() / "folder.jpg").string()});
  core->Media().ImportFlashClips();
  EXPECT_EQ(ui.messages.size(), 1u);
  EXPECT_TRUE(core->Jobs().PictureJobs().empty());
  EXPECT_TRUE(worker.posted.empty());
}

TEST_F(ImportTest, ALibraryThatCannotBeMadeIsReportedAndNothingIsSent) {
  // A plain file occupying the folder's name makes creating the folder fail whatever rights the
  // test runs with.
  WriteFile(Resources() / "audios", "a file where the folder should be");
  std::string song = Pick("song.mp3");
  EXPECT_EQ(core->Media().CopyIntoLibrary(song, "audios"), CMediaImporter::LibraryCopy::Failed);
  ui.filesToOpen.push_back({song});
  core->Media().ImportSounds();
  EXPECT_TRUE(Answers().empty());
  // One message comes from the direct CopyIntoLibrary call and one from the import, so the copy
  // reports its own failure and the import adds no second message.
  EXPECT_EQ(ui.messages,
            (std::vector<std::string>{"无法复制文件：" + song, "无法复制文件：" + song}));
  EXPECT_EQ(ReadFile(Resources() / "audios"), "a file where the folder should be");
}

// The menu and the panel's button are one action: the menu switches the panel and has the movie
// ask as its button does (the movie knows the page shown); the dialog opens on that request.
TEST_F(ImportTest, InsertMenuSwitchesThePanelAndLetsTheMovieAsk) {
  struct Case {
    int command;
    int editType;
    const char* operation;
  };
  // Command, panel to switch to, and request set in the movie. For 32837 the journal must read
  // "post 32779" and then the variable, whose value is "onInsertMusic".
  const Case cases[] = {{32837, 32779, "onInsertMusic"},
                        {32833, 32775, "onInsertPicture"},
                        {32834, 32828, "onInsertFlash"},
                        {32835, 32778, "onInsertVideo"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    // Journal and variables are both emptied, or the entries of earlier rows would fail the exact
    // comparisons.
    journal.clear();
    movie.variables.clear();
    EXPECT_TRUE(core->Media().OnInsertCommand(c.command));
    EXPECT_EQ(journal, (std::vector<std::string>{"post " + std::to_string(c.editType),
                                                 "set clsCommunicateToVc.operateType"}));
    EXPECT_EQ(movie.ValuesOf("clsCommunicateToVc.operateType"),
              std::vector<std::string>{c.operation});
  }
  journal.clear();
  // A number within the same range that is no insert command: it is refused with false and leaves
  // no trace in the journal.
  EXPECT_FALSE(core->Media().OnInsertCommand(32836));
  EXPECT_TRUE(journal.empty());
}

TEST_F(ImportTest, FlashClipsAreCopiedAndEachGetsAPictureJob) {
  std::string clip = Pick("Intro.SWF");
  std::string other = Pick("other.swf");
  ui.filesToOpen.push_back({clip, other});
  core->Media().ImportFlashClips();
  // One notice for the whole selection, not one for each clip.
  EXPECT_EQ(
      frame.notifications,
      (std::vector<std::pair<std::string, std::string>>{{"开始获取FLASH文件信息", "请稍等！"}}));
  EXPECT_EQ(ReadFile(Library("flash/Intro.SWF")), "content of Intro.SWF");
  EXPECT_EQ(ReadFile(Library("flash/other.swf")), "content of other.swf");
  const auto& jobs = core->Jobs().PictureJobs();
  ASSERT_EQ(jobs.size(), 2u);
  // The picture is made from the clip where the author picked it.
  EXPECT_EQ(jobs[0]->m_strSource, clip);
  // The picture lies beside the library's copy and takes its stem, letter case kept: Intro.SWF
  // gives Intro.jpg.
  EXPECT_EQ(jobs[0]->m_strTarget, Library("flash/Intro.jpg"));
  EXPECT_EQ(jobs[1]->m_strTarget, Library("flash/other.jpg"));
  // The same request for both clips, told apart by job numbers, which start at 1 in a new core.
  EXPECT_EQ(worker.posted, (std::vector<RecordingWorker::Posted>{{2055, 1}, {2055, 2}}));
  EXPECT_TRUE(Answers().empty());  // answered when the pictures are made
}

TEST_F(ImportTest, VideosAreNotCopiedButHandedToJobs) {
  std::string avi = Pick("holiday.avi");
  ui.filesToOpen.push_back({avi});
  core->Media().ImportVideos();
  EXPECT_EQ(frame.notifications,
            (std::vector<std::pair<std::string, std::string>>{{"开始转换视频文件", "请稍等！"}}));
  ASSERT_EQ(core->Jobs().VideoJobs().size(), 1u);
  EXPECT_EQ(core->Jobs().VideoJobs()[0]->m_strSource, avi);
  // An AVI has to be converted, so the original must not turn up in the library; the job keeps the
  // author's path as its source.
  EXPECT_FALSE(fs::exists(Library("videos/holiday.avi")));
  EXPECT_TRUE(Answers().empty());
}

TEST_F(ImportTest, WithoutAnEditingMovieFilesAreStillCopied) {
  // The fake movie still exists after being detached and would record a variable set on it, so its
  // empty list shows that nothing was sent.
  core->AttachEditFlash(nullptr);
  ui.filesToOpen.push_back({Pick("quiet.jpg")});
  core->Media().ImportPictures();
  EXPECT_TRUE(fs::exists(Library("pictureLib/quiet.jpg")));
  EXPECT_TRUE(movie.variables.empty());
}
