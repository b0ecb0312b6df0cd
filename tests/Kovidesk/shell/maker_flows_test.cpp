// The maker's parts working together as the window drives them: menu commands and movie events
// go in, dialogs are answered, and what lands on disk and reaches the movie is checked.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "Kovidesk/flash/HostMessages.h"
#include "Kovidesk/publish/MagazineInspector.h"
#include "Kovidesk/shell/CommandDispatcher.h"
#include "TestSupport.h"
#include "fakes/MakerFixture.h"

namespace fs = std::filesystem;
using namespace kovi;
using kovi::test::ReadFile;
using kovi::test::WriteFile;

namespace {

// The media names use backslashes, while the tests look for the same files on disk with forward
// slashes. Each path here must match a file that SetUp writes. inside.png is named only by an
// element within the cover page, not by a background attribute.
const char* kDescription =
    "<kovi><coverPage letfBg=\"pictureLib\\cover.jpg\" rightBg=\"\" musicBg=\"audios\\song.mp3\">"
    "<element elementType=\"picture\"><commonAttribute name=\"pictureLib\\inside.png\"/></element>"
    "</coverPage><pages/><backCover letfBg=\"\" rightBg=\"\" musicBg=\"\"/></kovi>";

// Adds to MakerFixture the three media files that kDescription names, so a save or publish started
// by a test finds what the description refers to.
class MakerFlowsTest : public kovi::test::MakerFixture {
 protected:
  // Each file gets different bytes, so a test that reads one back can tell which file it received
  // and not just that one exists.
  void SetUp() override {
    WriteFile(Resources() / "pictureLib/cover.jpg", "cover bytes");
    WriteFile(Resources() / "pictureLib/inside.png", "inside bytes");
    WriteFile(Resources() / "audios/song.mp3", "song bytes");
  }
  // Compares whole strings: an entry name with a longer path or another kind of slash does not
  // count.
  bool Contains(const std::vector<std::string>& values, const std::string& value) {
    return std::find(values.begin(), values.end(), value) != values.end();
  }
};

TEST_F(MakerFlowsTest, InsertMenuSwitchesThePanelThenTheMoviesRequestImportsAndIsAnswered) {
  // The picture lies outside the resources folder, so finding it in pictureLib later proves that
  // it was copied in.
  fs::path picked = temp.path() / "outside" / "photo.jpg";
  WriteFile(picked, "photo");
  ui.filesToOpen.push_back({picked.string()});

  // The insert command opens nothing itself. It posts the edit-picture command and tells the movie
  // the operation; the import starts only when the movie sends its own request.
  EXPECT_TRUE(core.OnCommand(cmd::kInsertPicture));

  EXPECT_EQ(frame.posted, std::vector<int>{cmd::kEditPicture});
  EXPECT_EQ(Sent(var::kOperateType), std::vector<std::string>{"onInsertPicture"});
  EXPECT_TRUE(ui.fileDialogs.empty()) << "the dialog waits for the movie's request";
  // The movie asks as its panel's button does.
  core.Commands().OnFSCommand("message", "<command><name>onPicturePanelAddPic</name></command>");
  // Fatal on failure, because the next check indexes the first dialog.
  ASSERT_EQ(ui.fileDialogs.size(), 1u);
  EXPECT_EQ(ui.fileDialogs[0].title, "添加图片");
  EXPECT_EQ(ReadFile(Resources() / "pictureLib/photo.jpg"), "photo");
  // The movie is answered with the path relative to the resources folder, written with a backslash
  // as descriptions write it.
  EXPECT_EQ(Sent(var::kAddFile), std::vector<std::string>{OneParameterMessage(
                                     "addPicturePanePic", "pictureLib\\photo.jpg")});
}

TEST_F(MakerFlowsTest, MovieImportRequestsReachTheirDialogs) {
  struct Case {
    const char* command;
    const char* title;
  } cases[] = {
      {"onPicturePanelAddPic", "添加图片"},   {"onMusicPanelAddMusic", "添加音频"},
      {"onButtonPanelAddPic", "添加图片"},    {"onVideoPanelAddVideo", "添加视频"},
      {"onFlashPanelAddFlash", "添加FLASH "},
  };
  // No file is queued in ui.filesToOpen, so each request gets as far as its dialog and no further.
  for (const Case& c : cases) {
    // Dialogs add up across the loop; clearing them makes the count of one belong to this case
    // alone.
    ui.fileDialogs.clear();
    core.Commands().OnFSCommand("message",
                                std::string("<command><name>") + c.command + "</name></command>");
    ASSERT_EQ(ui.fileDialogs.size(), 1u) << c.command;
    EXPECT_EQ(ui.fileDialogs[0].title, c.title) << c.command;
  }
  EXPECT_TRUE(movie.variables.empty());  // every dialog was cancelled: nothing answered
}

TEST_F(MakerFlowsTest, SavedProjectOpensAgainWithItsMedia) {
  std::string archive = paths.MagazineFolder() + "spring.kvd";
  ui.fileToSave.push_back(archive);
  // Saving takes two steps: the command asks the movie with "saveKovi", and the archive is checked
  // only after the movie has answered with onSaveKovi and the description.
  core.OnCommand(cmd::kSave);
  EXPECT_EQ(Sent(var::kPriviewType), std::vector<std::string>{"saveKovi"});
  core.Commands().OnFSCommand("onSaveKovi", kDescription);
  ASSERT_TRUE(fs::exists(archive));
  EXPECT_FALSE(fs::exists(paths.StagingFolder()));

  // Another installation: the libraries lost the media and the description changed.
  fs::remove(Resources() / "pictureLib/cover.jpg");
  fs::remove(Resources() / "audios/song.mp3");
  // A different description is put in place so that the later comparison with kDescription can
  // pass only if opening wrote the archived one back.
  WriteFile(paths.KoviInfoFile(), "<other/>");

  ui.filesToOpen.push_back({archive});
  core.OnCommand(cmd::kOpen);
  EXPECT_EQ(ReadFile(Resources() / "pictureLib/cover.jpg"), "cover bytes");
  EXPECT_EQ(ReadFile(Resources() / "audios/song.mp3"), "song bytes");
  EXPECT_EQ(ReadFile(paths.KoviInfoFile()), kDescription);
  // The first entry comes from the save and the second from the opening, so their order is checked
  // too.
  EXPECT_EQ(Sent(var::kOperateType), (std::vector<std::string>{"onSaved", "onFileOpen"}));
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(MakerFlowsTest, PublishCommandWritesAMagazineThatCarriesTheReferencedMedia) {
  InstallPlayerStub();
  // The first field becomes the file name: "Spring" is published as Spring.exe in the magazine
  // folder.
  ui.publishSettings.push_back(
      PublishSettings{"Spring", "", "0123456789ABCDEF0123456789ABCDEF", "hello"});

  core.OnCommand(cmd::kPublish);
  EXPECT_TRUE(Contains(Sent(var::kPriviewType), "releaseKovi"));
  core.Commands().OnFSCommand("onReleaseKovi", kDescription);

  EXPECT_TRUE(ui.messages.empty()) << (ui.messages.empty() ? "" : ui.messages[0]);
  std::string output = paths.MagazineFolder() + "Spring.exe";
  MagazineReport report = InspectMagazine(output);
  ASSERT_TRUE(report.valid) << report.problem;
  // Entries are looked up by name with forward slashes, although the description has backslashes.
  // The magazine may hold further entries without failing the test.
  std::vector<std::string> names;
  for (const InspectedEntry& entry : report.entries) names.push_back(entry.name);
  for (const char* expected : {"koviInfo.xml", "onLineKoviInfo.xml", "pictureLib/cover.jpg",
                               "pictureLib/inside.png", "audios/song.mp3"}) {
    EXPECT_TRUE(Contains(names, expected)) << expected;
  }
  // The last request to the movie must be for the cover page: that starts the cover step, which
  // the next test follows to its end.
  EXPECT_EQ(Sent(var::kPriviewType).back(), "getCoverPage");
  EXPECT_FALSE(fs::exists(paths.StagingFolder()));
  // The author is told where it was written.
  EXPECT_EQ(frame.writtenFiles,
            (std::vector<std::pair<std::string, std::string>>{{"杂志已发布", output}}));
}

TEST_F(MakerFlowsTest, AfterPublishingTheCoverIsRenderedBesideTheMagazineAndHandedOn) {
  // No online client on this machine, and a render helper that answers with a tiny JPEG.
  kovi::test::ScopedEnv settings("KOVI_SYSTEM_SETTINGS", (temp.path() / "no-settings").string());
  WriteFile(paths.BaseFolder() + "KoviRender",
            "#!/bin/sh\nprintf '\\377\\330\\377\\340cover' > \"$2\"\n");
  // A newly written file is not executable as a rule, and the helper has to be started as a
  // program.
  fs::permissions(paths.BaseFolder() + "KoviRender", fs::perms::owner_all);
  WriteFile(paths.CoverPlayerMovie(), "<!doctype html><title>cover</title>");
  InstallPlayerStub();
  DrawCoversWithTheBaseFoldersRenderer(std::chrono::seconds(30));
  ui.publishSettings.push_back(
      PublishSettings{"Spring", "", "0123456789ABCDEF0123456789ABCDEF", "hello"});

  core.OnCommand(cmd::kPublish);
  core.Commands().OnFSCommand("onReleaseKovi", kDescription);
  ASSERT_EQ(Sent(var::kPriviewType).back(), "getCoverPage");
  core.Commands().OnFSCommand("onGetCoverPage", kDescription);
  // The test plays the window's part here: it takes the worker's reply from the queue and hands it
  // to the jobs itself. The checks below depend on that hand-over.
  auto reply = replies.Next();
  ASSERT_TRUE(reply.has_value());
  core.Jobs().OnWorkerReply(reply->message, reply->jobId);

  std::string cover = paths.MagazineFolder() + "Spring.jpg";
  // The literal is split because a hex escape takes in every hex digit that follows: joined, the c
  // of cover would be read as part of \xE0.
  EXPECT_EQ(ReadFile(cover),
            "\xFF\xD8\xFF\xE0"
            "cover");
  EXPECT_EQ(core.Project().m_strCoverPicturePath, cover);
  // The hand-off ran: with no client installed the author is offered the web site instead.
  EXPECT_EQ(ui.questions, std::vector<std::string>{"未安装客户端，是否通过网页上传？"});
  // A picture job must leave the list once its reply has been handled.
  EXPECT_TRUE(core.Jobs().PictureJobs().empty());
}

// The save, the web export and publishing each ask the movie for its description. However the
// requests and the answers interleave, each answer does the work of the request it belongs to.
TEST_F(MakerFlowsTest, EachDescriptionGoesToTheRequestItAnswersWhateverWasAskedMeanwhile) {
  InstallPlayerStub();
  const fs::path web = paths.InstalledResourcesFolder() + "web";
  for (const char* file : {"index.html", "cover.js", "player.js", "player.css", "flv.js", "sw.js"})
    WriteFile(web / file, "{{TITLE}}");
  enum Part { kSave, kWeb, kPublish };
  struct Case {
    std::vector<Part> asked;
    std::vector<Part> answered;
  };
  // The first two rounds answer in the reverse of the order asked, so matching answers to requests
  // by arrival would fail. The third leaves publishing out.
  const Case cases[] = {
      {{kSave, kWeb, kPublish}, {kPublish, kWeb, kSave}},
      {{kPublish, kWeb, kSave}, {kSave, kWeb, kPublish}},
      {{kWeb, kSave}, {kSave, kWeb}},
  };
  int round = 0;
  for (const Case& c : cases) {
    // The trace takes the number before the next line raises it: trace 0 belongs to the files
    // named round1.
    SCOPED_TRACE(round);
    // Every round has its own file names, so a file left by an earlier round cannot satisfy a
    // later check.
    const std::string name = "round" + std::to_string(++round);
    const std::string saved = paths.MagazineFolder() + name + ".kvd";
    const fs::path site = temp.path() / (name + " web");
    const std::string published = paths.MagazineFolder() + name + ".exe";
    // Messages would otherwise pile up, and the check below expects just this round's one.
    ui.messages.clear();
    for (Part part : c.asked) {
      if (part == kSave) {
        // Save and web export take their paths from the same queue, so each path is queued right
        // before the command it is meant for.
        ui.fileToSave.push_back(saved);
        core.OnCommand(cmd::kSave);
      } else if (part == kWeb) {
        ui.fileToSave.push_back(site.string());
        core.OnCommand(cmd::kExportWeb);
      } else {
        ui.publishSettings.push_back(PublishSettings{name, "", "", ""});
        core.OnCommand(cmd::kPublish);
      }
    }
    for (Part part : c.answered) {
      const char* answer = part == kSave  ? "onSaveKovi"
                           : part == kWeb ? "onExportWeb"
                                          : "onReleaseKovi";
      // The description is the same for all three, so only the command name tells the maker which
      // request is being answered.
      core.Commands().OnFSCommand(answer, kDescription);
    }
    // Exporting and publishing must leave the project's path alone, even when their answers come
    // after the save's.
    EXPECT_EQ(core.MagazinePath(), saved);
    // PK are the first two bytes of a zip file.
    EXPECT_EQ(ReadFile(saved).substr(0, 2), "PK") << "the project archive";
    EXPECT_TRUE(fs::exists(site / "index.html"));
    // Exactly one message per round: the export reports its folder, while the save and the
    // publishing add none here.
    EXPECT_EQ(ui.messages, std::vector<std::string>{"网页版已导出到：\n" + site.string()});
    // A round that never asked to publish has no magazine to inspect.
    if (std::find(c.asked.begin(), c.asked.end(), kPublish) != c.asked.end()) {
      const MagazineReport report = InspectMagazine(published);
      EXPECT_TRUE(report.valid) << report.problem;
    }
  }
}

}  // namespace
