#include <gtest/gtest.h>

#include <filesystem>

#include "Kovithreads/ThreadMessages.h"
#include "MediaFixture.h"
#include "TestSupport.h"
#include "fakes/RecordingWorker.h"

namespace fs = std::filesystem;
using namespace kovi;
using namespace kovi::test;
using namespace kovi::threads;
using Posted = RecordingWorker::Posted;

namespace {

// Jobs with a worker that does nothing: the test plays the worker's part by laying output files
// and calling the reply handlers, as the window would on the user-interface thread.
class JobsTest : public ::testing::Test, public MediaFixture {
 protected:
  JobsTest() { UseWorker(true); }
  void UseWorker(bool starts) {
    core->Jobs().SetWorkerFactory([this, starts](IReplyTarget&) {
      return std::make_unique<RecordingWorker>(worker, starts);
    });
  }
  std::string Video(const std::string& name) { return (Resources() / "videos" / name).string(); }
  std::string Flash(const std::string& name) { return (Resources() / "flash" / name).string(); }
  std::string Author(const std::string& name) {
    fs::path path = Outside() / name;
    WriteFile(path, "author's " + name);
    return path.string();
  }
  CConversionJobs& Jobs() { return core->Jobs(); }
  bool Find(int32_t id) {
    for (const auto& job : Jobs().VideoJobs())
      if (job->m_nId == id) return true;
    return false;
  }

  RecordingWorker::Record worker;
};

}  // namespace

TEST_F(JobsTest, JobsAreNumberedAcrossKindsWithTheirTargetsAndRequests) {
  Jobs().SubmitVideoImport(Author("clip.avi"));
  Jobs().SubmitVideoImport(Author("dir.v2/movie.FLV"));
  Jobs().SubmitFlashPicture(Author("intro.swf"));
  WriteFile(Resources() / "KoviCoverPlayer.swf", "cover movie");
  core->Project().m_strPath = (Outside() / "out.d" / "Spring.exe").string();
  EXPECT_TRUE(Jobs().SubmitCoverPicture((Resources() / "KoviCoverPlayer.swf").string()));

  ASSERT_EQ(Jobs().VideoJobs().size(), 2u);
  ASSERT_EQ(Jobs().PictureJobs().size(), 2u);
  const CTransformTask& clip = *Jobs().VideoJobs()[0];
  const CTransformTask& flv = *Jobs().VideoJobs()[1];
  const CTransformTask& intro = *Jobs().PictureJobs()[0];
  const CTransformTask& cover = *Jobs().PictureJobs()[1];
  EXPECT_EQ(std::make_tuple(clip.m_nId, clip.m_strTarget, clip.m_nState),
            std::make_tuple(1, Video("clip"), 0));
  EXPECT_EQ(std::make_tuple(flv.m_nId, flv.m_strTarget, flv.m_nState),
            std::make_tuple(2, Video("movie"), 1));
  EXPECT_EQ(std::make_tuple(intro.m_nId, intro.m_strTarget, intro.m_nState),
            std::make_tuple(3, Flash("intro.jpg"), 0));
  // Beside the published magazine, its extension replaced.
  EXPECT_EQ(std::make_tuple(cover.m_nId, cover.m_strTarget, cover.m_nState),
            std::make_tuple(4, (Outside() / "out.d" / "Spring.jpg").string(), 1));
  EXPECT_EQ(Jobs().LastJobId(), 4);

  // The picture first; an FLV is copied at once instead of converted.
  EXPECT_EQ(worker.posted, (std::vector<Posted>{{TTM_MAKE_VIDEO_PICTURE, 1},
                                                {TTM_CONVERT_VIDEO, 1},
                                                {TTM_MAKE_VIDEO_PICTURE, 2},
                                                {TTM_MAKE_FLASH_PICTURE, 3},
                                                {TTM_MAKE_FLASH_PICTURE, 4}}));
  EXPECT_EQ(ReadFile(Video("movie.flv")), "author's dir.v2/movie.FLV");
  EXPECT_EQ(worker.created, 1);  // one worker for every job
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(JobsTest, CoverPictureTargetReplacesOnlyTheFileNamesExtension) {
  WriteFile(Resources() / "KoviCoverPlayer.swf", "cover movie");
  const std::string cover = (Resources() / "KoviCoverPlayer.swf").string();
  const std::pair<std::string, std::string> cases[] = {
      {"/mags/Spring.exe", "/mags/Spring.jpg"},
      {"/mags/Spring.2024.exe", "/mags/Spring.2024.jpg"},
      {"/mags.old/Spring", "/mags.old/Spring.jpg"},  // a dot in a folder is not an extension
  };
  for (const auto& [magazine, picture] : cases) {
    core->Project().m_strPath = magazine;
    ASSERT_TRUE(Jobs().SubmitCoverPicture(cover));
    EXPECT_EQ(Jobs().PictureJobs().back()->m_strTarget, picture);
  }
}

TEST_F(JobsTest, MissingCoverMovieIsReportedAndMakesNoJob) {
  core->Project().m_strPath = "/mags/Spring.exe";
  Jobs().SubmitVideoImport(Author("a.avi"));
  EXPECT_FALSE(Jobs().SubmitCoverPicture((Resources() / "KoviCoverPlayer.swf").string()));
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0], "文件丢失！");
  EXPECT_EQ(ui.captions[0], "制作器");
  EXPECT_TRUE(Jobs().PictureJobs().empty());
  EXPECT_EQ(Jobs().LastJobId(), 1);  // the counter did not move

  // Nothing published yet: there is nowhere to put a cover, so no job either.
  WriteFile(Resources() / "KoviCoverPlayer.swf", "cover movie");
  core->Project().m_strPath.clear();
  EXPECT_FALSE(Jobs().SubmitCoverPicture((Resources() / "KoviCoverPlayer.swf").string()));
  EXPECT_TRUE(Jobs().PictureJobs().empty());
}

TEST_F(JobsTest, AWorkerThatCannotStartIsReportedOnceAndItsJobsWaitForever) {
  UseWorker(false);
  Jobs().SubmitVideoImport(Author("a.avi"));
  Jobs().SubmitFlashPicture(Author("b.swf"));
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0], "创建中间层线程失败!");
  EXPECT_EQ(ui.captions[0], "错误");
  EXPECT_EQ(worker.created, 1);
  EXPECT_EQ(Jobs().VideoJobs().size(), 1u);
  EXPECT_EQ(Jobs().PictureJobs().size(), 1u);
  EXPECT_EQ(worker.posted.size(), 3u);
}

// Every row of the video state table, from a job brought into the row's state.
TEST_F(JobsTest, VideoStateTable) {
  enum class Action { None, Announce, Delete };
  struct Row {
    int state;
    bool found;
    int next;  // -9: the job is gone
    Action action;
  };
  const Row rows[] = {
      {0, true, 1, Action::None},   {0, false, -1, Action::None}, {1, true, -9, Action::Announce},
      {1, false, -1, Action::None}, {-1, true, 0, Action::None},  {-1, false, -9, Action::Delete},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("state " + std::to_string(row.state) + (row.found ? " found" : " missing"));
    movie.variables.clear();
    Jobs().SubmitVideoImport(Author("clip.avi"));
    CTransformTask& job = *Jobs().VideoJobs().back();
    const int32_t id = job.m_nId;
    job.m_nState = row.state;
    // The reply is the picture's; the video is absent, so no fallback rule applies.
    fs::remove(Video("clip.flv"));
    fs::remove(Video("clip.jpg"));
    if (row.found) WriteFile(Video("clip.jpg"), "picture");
    Jobs().OnWorkerReply(WM_VIDEO_PICTURE_MADE, id);

    bool present = !Jobs().VideoJobs().empty() && Jobs().VideoJobs().back()->m_nId == id;
    if (row.next == -9) {
      EXPECT_FALSE(present);
    } else {
      ASSERT_TRUE(present);
      EXPECT_EQ(Jobs().VideoJobs().back()->m_nState, row.next);
    }
    EXPECT_EQ(Answers().size(), row.action == Action::Announce ? 1u : 0u);
    // Settle the job (missing video replies end it) before the next row.
    while (!Jobs().VideoJobs().empty() && Jobs().VideoJobs().back()->m_nId == id) {
      Jobs().OnWorkerReply(WM_VIDEO_CONVERTED, id);
    }
  }
}

TEST_F(JobsTest, BothRepliesInEitherOrderGiveOneAnnouncement) {
  for (bool pictureFirst : {true, false}) {
    SCOPED_TRACE(pictureFirst ? "picture first" : "video first");
    movie.variables.clear();
    Jobs().SubmitVideoImport(Author("clip.avi"));
    const int32_t id = Jobs().LastJobId();
    WriteFile(Video("clip.jpg"), "picture");
    WriteFile(Video("clip.flv"), "video");
    const uint32_t order[2] = {pictureFirst ? WM_VIDEO_PICTURE_MADE : WM_VIDEO_CONVERTED,
                               pictureFirst ? WM_VIDEO_CONVERTED : WM_VIDEO_PICTURE_MADE};
    Jobs().OnWorkerReply(order[0], id);
    EXPECT_TRUE(Answers().empty());
    Jobs().OnWorkerReply(order[1], id);
    EXPECT_EQ(Answers(),
              (std::vector<std::string>{VideoAnswer("videos\\clip.jpg", "videos\\clip.flv")}));
    EXPECT_TRUE(Jobs().VideoJobs().empty());
    // The notice of the conversion goes with its last video.
    EXPECT_EQ(frame.closedNotifications, std::vector<std::string>{"开始转换视频文件"});
    frame.closedNotifications.clear();
    // A late duplicate finds no job and is ignored.
    Jobs().OnWorkerReply(order[1], id);
    EXPECT_EQ(Answers().size(), 1u);
  }
}

TEST_F(JobsTest, AVideoWithoutItsPictureIsAnnouncedWithTheFallbackPicture) {
  struct Case {
    const char* what;
    const char* file;
    std::vector<uint32_t> replies;
  };
  const Case cases[] = {
      {"picture reply first", "clip.avi", {WM_VIDEO_PICTURE_MADE, WM_VIDEO_CONVERTED}},
      {"video reply first", "clip.avi", {WM_VIDEO_CONVERTED, WM_VIDEO_PICTURE_MADE}},
      {"an FLV copied at import", "clip.flv", {WM_VIDEO_PICTURE_MADE}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    movie.variables.clear();
    fs::remove(Video("clip.jpg"));
    Jobs().SubmitVideoImport(Author(c.file));
    WriteFile(Video("clip.flv"), "video");
    for (uint32_t reply : c.replies) Jobs().OnWorkerReply(reply, Jobs().LastJobId());
    EXPECT_EQ(Answers(),
              (std::vector<std::string>{VideoAnswer("videos\\kovivideo.jpg", "videos\\clip.flv")}));
    EXPECT_TRUE(Jobs().VideoJobs().empty());
  }
}

TEST_F(JobsTest, AVideoThatWasNotMadeIsNeverAnnounced) {
  // Both outputs missing: the second reply deletes the job without a word.
  Jobs().SubmitVideoImport(Author("broken.avi"));
  Jobs().OnWorkerReply(WM_VIDEO_PICTURE_MADE, 1);
  EXPECT_EQ(Jobs().VideoJobs().size(), 1u);
  Jobs().OnWorkerReply(WM_VIDEO_CONVERTED, 1);
  EXPECT_TRUE(Jobs().VideoJobs().empty());
  // Picture made, video not: nothing to show, so nothing is said; the job stays as it is.
  Jobs().SubmitVideoImport(Author("half.avi"));
  WriteFile(Video("half.jpg"), "picture");
  Jobs().OnWorkerReply(WM_VIDEO_CONVERTED, 2);
  Jobs().OnWorkerReply(WM_VIDEO_PICTURE_MADE, 2);
  ASSERT_EQ(Jobs().VideoJobs().size(), 1u);
  EXPECT_EQ(Jobs().VideoJobs()[0]->m_nState, 0);
  EXPECT_TRUE(Answers().empty());
}

// The window shows the conversion in flight with its progress and how many wait behind it; a
// conversion given up is passed on to the worker once, and its job goes without a word once
// both replies are in, in either order, even though its outputs are there.
TEST_F(JobsTest, ConversionsShowTheirProgressAndCanBeGivenUp) {
  EXPECT_FALSE(Jobs().CurrentConversion().has_value());
  Jobs().SubmitVideoImport(Author("first.avi"));
  Jobs().SubmitVideoImport(Author("copied.flv"));  // nothing to convert
  Jobs().SubmitVideoImport(Author("second.avi"));
  auto current = Jobs().CurrentConversion();
  ASSERT_TRUE(current);
  EXPECT_EQ(std::make_tuple(current->jobId, current->name, current->permille, current->waiting),
            std::make_tuple(1, std::string("first.avi"), -1, size_t{1}));
  Jobs().OnConversionProgress(1, 400);
  Jobs().OnConversionProgress(1, 300);  // late and out of order: kept at the furthest
  EXPECT_EQ(Jobs().CurrentConversion()->permille, 400);

  for (bool pictureFirst : {true, false}) {
    SCOPED_TRACE(pictureFirst ? "picture first" : "conversion answer first");
    const int32_t id = Jobs().CurrentConversion()->jobId;
    const std::string stem = id == 1 ? "first" : "second";
    WriteFile(Video(stem + ".jpg"), "picture");
    WriteFile(Video(stem + ".flv"), "video");
    Jobs().CancelConversion(id);
    Jobs().CancelConversion(id);  // a second click asks nothing more of the worker
    const uint32_t order[2] = {pictureFirst ? WM_VIDEO_PICTURE_MADE : WM_VIDEO_CONVERTED,
                               pictureFirst ? WM_VIDEO_CONVERTED : WM_VIDEO_PICTURE_MADE};
    Jobs().OnWorkerReply(order[0], id);
    EXPECT_TRUE(Find(id)) << "the worker may still hold the job for its other reply";
    Jobs().OnWorkerReply(order[1], id);
    EXPECT_FALSE(Find(id));
  }
  EXPECT_EQ(worker.cancelled, (std::vector<int32_t>{1, 3}));
  EXPECT_FALSE(Jobs().CurrentConversion().has_value());
  // Only the copied FLV's job is left, waiting for its picture; nothing was announced.
  EXPECT_EQ(Jobs().VideoJobs().size(), 1u);
  EXPECT_TRUE(Answers().empty());
}

TEST_F(JobsTest, RepliesForUnknownJobsOrOfUnknownKindsAreIgnored) {
  Jobs().SubmitVideoImport(Author("clip.avi"));
  Jobs().SubmitFlashPicture(Author("clip.swf"));
  WriteFile(Video("clip.jpg"), "picture");
  WriteFile(Flash("clip.jpg"), "picture");
  // A video reply with the Flash job's number, a picture reply with the video's, numbers never
  // given out, and a message that is no reply at all.
  Jobs().OnWorkerReply(WM_VIDEO_PICTURE_MADE, 2);
  Jobs().OnWorkerReply(WM_FLASH_PICTURE_MADE, 1);
  for (int32_t id : {0, -1, 3, 1000000}) {
    Jobs().OnWorkerReply(WM_VIDEO_PICTURE_MADE, id);
    Jobs().OnWorkerReply(WM_FLASH_PICTURE_MADE, id);
  }
  Jobs().OnWorkerReply(TTM_CONVERT_VIDEO, 1);
  EXPECT_TRUE(Answers().empty());
  ASSERT_EQ(Jobs().VideoJobs().size(), 1u);
  EXPECT_EQ(Jobs().VideoJobs()[0]->m_nState, 0);
  EXPECT_EQ(Jobs().PictureJobs().size(), 1u);
}

TEST_F(JobsTest, FlashClipIsAnsweredOnceItsPictureIsMade) {
  Jobs().SubmitFlashPicture(Author("Intro.SWF"));
  Jobs().SubmitFlashPicture(Author("never.swf"));
  WriteFile(Flash("Intro.jpg"), "picture");
  Jobs().OnFlashPictureMade(1);
  Jobs().OnFlashPictureMade(2);
  // The clip is named as it lies in the library, letter case kept.
  EXPECT_EQ(Answers(),
            (std::vector<std::string>{FlashAnswer("flash\\Intro.jpg", "flash\\Intro.SWF")}));
  // The one without a picture stays registered and is never announced; the notice stays for it.
  ASSERT_EQ(Jobs().PictureJobs().size(), 1u);
  EXPECT_EQ(Jobs().PictureJobs()[0]->m_nId, 2);
  EXPECT_TRUE(frame.closedNotifications.empty());
}

TEST_F(JobsTest, CoverPictureIsHandedOnAndNothingIsSentToTheMovie) {
  // No online client is installed for this test: the hand-off offers the web site instead.
  kovi::test::ScopedEnv settings("KOVI_SYSTEM_SETTINGS", (temp.path() / "no-settings").string());
  WriteFile(Resources() / "KoviCoverPlayer.swf", "cover movie");
  core->Project().m_strPath = (Outside() / "Spring.exe").string();
  ASSERT_TRUE(Jobs().SubmitCoverPicture((Resources() / "KoviCoverPlayer.swf").string()));
  Jobs().OnFlashPictureMade(1);  // not made: waits
  EXPECT_EQ(Jobs().PictureJobs().size(), 1u);
  EXPECT_TRUE(ui.questions.empty());
  WriteFile(Outside() / "Spring.jpg", "cover");
  Jobs().OnFlashPictureMade(1);
  EXPECT_TRUE(Jobs().PictureJobs().empty());
  EXPECT_EQ(core->Project().m_strCoverPicturePath, (Outside() / "Spring.jpg").string());
  EXPECT_EQ(ui.questions, std::vector<std::string>{"未安装客户端，是否通过网页上传？"});
  EXPECT_TRUE(Answers().empty());
}

TEST_F(JobsTest, ShutdownStopsTheWorkerBeforeDeletingTheJobs) {
  worker.readJobsAtStop = true;
  Jobs().SubmitVideoImport(Author("a.avi"));
  Jobs().SubmitVideoImport(Author("b.avi"));
  Jobs().SubmitFlashPicture(Author("c.swf"));
  core.reset();
  EXPECT_TRUE(worker.stopped);
  // The fake read every job it was given while stopping: they were all still alive.
  EXPECT_EQ(worker.jobsAliveAtStop, (std::vector<int32_t>{1, 1, 2, 2, 3}));
}
