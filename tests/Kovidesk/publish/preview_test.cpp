#include "Kovidesk/publish/Preview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "Kovidesk/flash/HostMessages.h"
#include "Kovidesk/media/ConversionJobs.h"
#include "Kovidesk/project/DescriptionIntake.h"
#include "Kovidesk/shell/MainFrameCore.h"
#include "TempFolder.h"
#include "fakes/RecordingFrame.h"
#include "fakes/RecordingMovie.h"
#include "fakes/RecordingWorker.h"
#include "fakes/ReplyQueue.h"
#include "fakes/ScriptedUi.h"

namespace fs = std::filesystem;
using namespace kovi;
using namespace kovi::test;

namespace {

// A maker whose base folder has blanks in its name, with a preview program that notes each
// start (its arguments, one a line) in its own file.
class PreviewTest : public ::testing::Test {
 protected:
  PreviewTest()
      : base((temp.path() / "Maker Base").string() + "/"), paths(base), core(paths, ui, frame) {
    fs::create_directories(paths.ResourcesFolder());
    WriteFile(paths.PreviewProgram(),
              "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/started-$$\"\n");
    fs::permissions(paths.PreviewProgram(), fs::perms::owner_all);
    core.AttachEditFlash(&movie);
  }
  // The argument lists of the starts so far (sorted), once count of them have been noted.
  std::vector<std::string> Starts(size_t count) {
    std::vector<std::string> starts;
    for (int i = 0; i < 500; ++i) {
      starts.clear();
      for (const auto& entry : fs::directory_iterator(base))
        if (entry.path().filename().string().starts_with("started-"))
          starts.push_back(ReadFile(entry.path()));
      if (starts.size() >= count && std::count(starts.begin(), starts.end(), "") == 0) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::sort(starts.begin(), starts.end());
    return starts;
  }

  TempFolder temp;
  std::string base;
  AppPaths paths;
  ScriptedUi ui;
  RecordingFrame frame;
  RecordingMovie movie;
  RecordingWorker::Record worker;  // outlives the core, whose worker writes to it when it stops
  ReplyQueue replies;
  CMainFrameCore core;
};

}  // namespace

TEST_F(PreviewTest, EachPreviewWritesTheDescriptionAndStartsAProgramWithTheMoviePath) {
  core.Preview().OnPriviewCurrentPage("<page n=\"one\"/>");
  EXPECT_EQ(ReadFile(paths.KoviInfoFile()), "<page n=\"one\"/>");
  core.Preview().OnPriviewCurrentPage("<page n=\"two\"/>");
  EXPECT_EQ(ReadFile(paths.KoviInfoFile()), "<page n=\"two\"/>");
  std::string page = paths.ResourcesFolder() + "KoviPagePlayer.swf\n";
  EXPECT_EQ(Starts(2), (std::vector<std::string>{page, page}));

  core.Preview().OnPriviewAll("<all/>");
  EXPECT_EQ(ReadFile(paths.KoviInfoFile()), "<all/>");
  EXPECT_EQ(Starts(3),
            (std::vector<std::string>{page, page, paths.ResourcesFolder() + "KoviPlayer.swf\n"}));
  EXPECT_TRUE(ui.messages.empty());
}

// A description the maker cannot take in is neither written nor previewed nor rendered; the
// author is told why. The preview after it is the only one started.
TEST_F(PreviewTest, ADescriptionTheMakerCannotTakeInIsNotPreviewed) {
  WriteFile(paths.KoviInfoFile(), "<before/>");
  const std::string hostile = "<!DOCTYPE m [<!ENTITY a \"x\">]><m t=\"&a;\"/>";
  core.Preview().OnPriviewAll(hostile);
  EXPECT_FALSE(core.Preview().RenderCoverPicture(hostile));
  EXPECT_EQ(ReadFile(paths.KoviInfoFile()), "<before/>");
  EXPECT_EQ(ui.messages, (std::vector<std::string>(2, Tr(kDescriptionDefinesEntities))));

  core.Preview().OnPriviewCurrentPage("<after/>");
  EXPECT_EQ(Starts(1), std::vector<std::string>{paths.ResourcesFolder() + "KoviPagePlayer.swf\n"});
}

TEST_F(PreviewTest, PreviewCommandsAskTheMovieForTheDescription) {
  core.Preview().OnPreviewPageCommand();
  core.Preview().OnPreviewAllCommand();
  std::vector<std::pair<std::string, std::string>> expected = {{var::kPriviewType, "currentPage"},
                                                               {var::kPriviewType, "priviewAll"}};
  EXPECT_EQ(movie.variables, expected);
}

// True means a cover job is on its way, and nothing else does.
TEST_F(PreviewTest, CoverPictureIsReportedOnlyWhenItsJobIsQueued) {
  core.Jobs().SetReplyTarget(&replies);
  core.Jobs().SetWorkerFactory(
      [this](threads::IReplyTarget&) { return std::make_unique<RecordingWorker>(worker, true); });
  core.Project().m_strPath = (temp.path() / "out" / "Spring.exe").string();
  EXPECT_FALSE(core.Preview().RenderCoverPicture("<cover/>"));
  EXPECT_EQ(ReadFile(paths.KoviInfoFile()), "<cover/>");
  EXPECT_EQ(ui.messages, std::vector<std::string>{"文件丢失！"});
  EXPECT_TRUE(core.Jobs().PictureJobs().empty());

  // The movie is there but there is no magazine to put a cover beside: no job, so no success.
  WriteFile(paths.CoverPlayerMovie(), "<html>cover</html>");
  core.Project().m_strPath.clear();
  EXPECT_FALSE(core.Preview().RenderCoverPicture("<cover again=\"1\"/>"));
  EXPECT_EQ(ReadFile(paths.KoviInfoFile()), "<cover again=\"1\"/>");
  EXPECT_TRUE(core.Jobs().PictureJobs().empty());

  core.Project().m_strPath = (temp.path() / "out" / "Spring.exe").string();
  EXPECT_TRUE(core.Preview().RenderCoverPicture("<cover/>"));
  ASSERT_EQ(core.Jobs().PictureJobs().size(), 1u);
  EXPECT_EQ(core.Jobs().PictureJobs()[0]->m_strTarget,
            (temp.path() / "out" / "Spring.jpg").string());
  EXPECT_EQ(worker.posted.size(), 1u);

  // A worker that cannot be started makes no picture either.
  RecordingWorker::Record refused;
  ScriptedUi otherUi;
  CMainFrameCore other(paths, otherUi, frame);
  other.Jobs().SetReplyTarget(&replies);
  other.Jobs().SetWorkerFactory([&refused](threads::IReplyTarget&) {
    return std::make_unique<RecordingWorker>(refused, false);
  });
  other.Project().m_strPath = core.Project().m_strPath;
  EXPECT_FALSE(other.Preview().RenderCoverPicture("<cover/>"));
  EXPECT_EQ(otherUi.messages, std::vector<std::string>{"创建中间层线程失败!"});
}

TEST_F(PreviewTest, MissingPreviewProgramShowsNothing) {
  fs::remove(paths.PreviewProgram());
  core.Preview().OnPriviewAll("<all/>");
  EXPECT_EQ(ReadFile(paths.KoviInfoFile()), "<all/>");
  EXPECT_TRUE(ui.messages.empty());
}
