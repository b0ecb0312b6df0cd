#include <gtest/gtest.h>

#include <filesystem>

#include "Kovithreads/FfmpegWork.h"
#include "Kovithreads/ThreadMessages.h"
#include "MediaFixture.h"
#include "support/TestMedia.h"

namespace fs = std::filesystem;
using namespace kovi;
using namespace kovi::test;
using namespace kovi::threads;

namespace {

// The real worker converting real files with ffmpeg; the test thread plays the window's
// user-interface thread and hands each reply to the jobs as the window would.
class EndToEndTest : public ::testing::Test, public MediaFixture {
 protected:
  // The maker's worker runs at idle priority and so waits for every busy program on the machine;
  // a test run beside others cannot wait for that. The priority itself is tested with the worker.
  void UseWorkerAtNormalPriority() {
    core->Jobs().SetWorkerFactory([](IReplyTarget& target) {
      return std::make_unique<CThreadManager>(
          target, std::make_unique<CFfmpegMediaWork>(FfmpegSettings{}, nullptr),
          WorkerPriority::Normal);
    });
  }
  // Takes `count` replies off the queue, handing each on; returns them in arrival order.
  std::vector<ReplyQueue::Reply> Deliver(size_t count) {
    std::vector<ReplyQueue::Reply> got;
    for (size_t i = 0; i < count; ++i) {
      auto reply = replies.Next();
      if (!reply) break;
      got.push_back(*reply);
      core->Jobs().OnWorkerReply(reply->message, reply->jobId);
    }
    return got;
  }
  std::vector<std::string> Library(const char* folder) const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(Resources() / folder))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

}  // namespace

TEST_F(EndToEndTest, RealMediaGoesThroughImportIntoTheLibrariesWithTheirAnswers) {
  const fs::path in = Outside();
  ASSERT_TRUE(MakeClip(in / "clip.avi"));
  ASSERT_TRUE(MakeClip(in / "other.wmv"));
  ASSERT_TRUE(MakeClip(in / "movie.FLV"));
  ASSERT_TRUE(MakeSound(in / "song.mp3"));
  ASSERT_TRUE(MakePicture(in / "photo.jpg"));
  WriteFile(in / "broken.avi", std::string(4000, 'x'));
  WriteFile(in / "intro.swf", AsText(MakeSwf('F', {0, 6400, 0, 4800})));
  WriteFile(in / "packed.swf", AsText(MakeSwf('C', {0, 4000, 0, 2000})));
  UseWorkerAtNormalPriority();

  ui.filesToOpen = {{(in / "photo.jpg").string()},
                    {(in / "song.mp3").string()},
                    {(in / "clip.avi").string(), (in / "other.wmv").string(),
                     (in / "movie.FLV").string(), (in / "broken.avi").string()},
                    {(in / "intro.swf").string(), (in / "packed.swf").string()}};
  core->Media().ImportPictures();
  core->Media().ImportSounds();
  core->Media().ImportVideos();
  core->Media().ImportFlashClips();

  // Handled in the order posted, one reply for each request, the broken video's too.
  using R = ReplyQueue::Reply;
  EXPECT_EQ(Deliver(9), (std::vector<R>{{WM_VIDEO_PICTURE_MADE, 1},
                                        {WM_VIDEO_CONVERTED, 1},
                                        {WM_VIDEO_PICTURE_MADE, 2},
                                        {WM_VIDEO_CONVERTED, 2},
                                        {WM_VIDEO_PICTURE_MADE, 3},
                                        {WM_VIDEO_PICTURE_MADE, 4},
                                        {WM_VIDEO_CONVERTED, 4},
                                        {WM_FLASH_PICTURE_MADE, 5},
                                        {WM_FLASH_PICTURE_MADE, 6}}));
  EXPECT_EQ(Answers(),
            (std::vector<std::string>{Answer("addPicturePanePic", "pictureLib\\photo.jpg"),
                                      Answer("onMusicPanelAddMusic", "audios\\song.mp3"),
                                      VideoAnswer("videos\\clip.jpg", "videos\\clip.flv"),
                                      VideoAnswer("videos\\other.jpg", "videos\\other.flv"),
                                      VideoAnswer("videos\\movie.jpg", "videos\\movie.flv"),
                                      FlashAnswer("flash\\intro.jpg", "flash\\intro.swf"),
                                      FlashAnswer("flash\\packed.jpg", "flash\\packed.swf")}));
  // Every job has ended; the broken one silently.
  EXPECT_TRUE(core->Jobs().VideoJobs().empty());
  EXPECT_TRUE(core->Jobs().PictureJobs().empty());

  EXPECT_EQ(Library("videos"), (std::vector<std::string>{"clip.flv", "clip.jpg", "movie.flv",
                                                         "movie.jpg", "other.flv", "other.jpg"}));
  EXPECT_EQ(Library("flash"),
            (std::vector<std::string>{"intro.jpg", "intro.swf", "packed.jpg", "packed.swf"}));
  for (const char* name : {"clip.flv", "other.flv"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ProbeFormat(Resources() / "videos" / name), "flv");
    EXPECT_EQ(ProbeStreams(Resources() / "videos" / name),
              (std::vector<std::string>{"h264,video,160,120", "aac,audio,44100"}));
  }
  // An FLV is taken as it is.
  EXPECT_EQ(ReadFile(Resources() / "videos" / "movie.flv"), ReadFile(in / "movie.FLV"));
  for (const char* name : {"videos/clip.jpg", "videos/movie.jpg", "flash/intro.jpg"})
    EXPECT_TRUE(DecodesCleanly(Resources() / name)) << name;
  EXPECT_EQ(ProbeStreams(Resources() / "flash" / "packed.jpg"),
            std::vector<std::string>{"mjpeg,video,200,100"});
  EXPECT_TRUE(DecodesCleanly(Resources() / "audios" / "song.mp3"));
  EXPECT_EQ(ReadFile(Resources() / "pictureLib" / "photo.jpg"), ReadFile(in / "photo.jpg"));
}

TEST_F(EndToEndTest, CoverJobWithoutTheRenderHelperEndsCleanlyWithoutAPicture) {
  // The maker's cover movie is a web document: only the render helper can picture it, and it is
  // not installed here. The reply still comes (from the maker's own idle worker); no picture, no
  // hand-off, the job waits.
  WriteFile(Resources() / "KoviCoverPlayer.swf", "<!doctype html><title>cover</title>");
  core->Project().m_strPath = (Outside() / "Spring.exe").string();
  ASSERT_TRUE(core->Jobs().SubmitCoverPicture((Resources() / "KoviCoverPlayer.swf").string()));
  EXPECT_EQ(Deliver(1), (std::vector<ReplyQueue::Reply>{{WM_FLASH_PICTURE_MADE, 1}}));
  EXPECT_FALSE(fs::exists(Outside() / "Spring.jpg"));
  EXPECT_EQ(core->Jobs().PictureJobs().size(), 1u);
  EXPECT_TRUE(Answers().empty());
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(EndToEndTest, ShuttingDownWithJobsInFlightLeavesNoHalfMadeFiles) {
  ASSERT_TRUE(MakeClip(Outside() / "long.avi", 320, 240, 8.0, 25));
  std::vector<std::string> picks;
  for (const char* name : {"a.avi", "b.avi", "c.avi"}) {
    fs::copy_file(Outside() / "long.avi", Outside() / name);
    picks.push_back((Outside() / name).string());
  }
  ui.filesToOpen.push_back(picks);
  UseWorkerAtNormalPriority();
  core->Media().ImportVideos();
  // Wait until the worker is inside the first conversion, then close the maker.
  auto first = replies.Next();
  ASSERT_TRUE(first.has_value());
  core.reset();
  // Whatever had finished is whole; nothing temporary is left beside it.
  for (const auto& e : fs::directory_iterator(Resources() / "videos")) {
    std::string name = e.path().filename().string();
    EXPECT_NE(name.front(), '.') << name;
    if (e.path().extension() == ".flv") {
      EXPECT_EQ(ProbeFormat(e.path()), "flv") << name;
    }
  }
}

TEST(FallbackPictureTest, TheResourceTreeShipsTheFallbackVideoPicture) {
  auto path =
      AppPaths(KOVI_TEST_SOURCE_DIR).ResolveLibraryPath(CConversionJobs::kFallbackVideoPicture);
  ASSERT_TRUE(path.has_value());
  EXPECT_EQ(ProbeStreams(*path), std::vector<std::string>{"mjpeg,video,320,240"});
  EXPECT_TRUE(DecodesCleanly(*path));
}
