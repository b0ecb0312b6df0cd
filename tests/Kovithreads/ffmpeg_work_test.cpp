#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "Kovithreads/FfmpegProgress.h"
#include "Kovithreads/FfmpegWork.h"
#include "Kovithreads/MovieRenderer.h"
#include "TempFolder.h"
#include "support/TestMedia.h"

namespace fs = std::filesystem;
using namespace kovi::threads;
using kovi::platform::CancelSignal;
using kovi::test::ProbeStreams;
using kovi::test::ReadFile;
using kovi::test::WriteFile;

namespace {

// Clips are made once for the whole suite: making media is most of the cost here.
class FfmpegWorkTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_media = new kovi::test::TempFolder();
    for (const char* name : {"clip.avi", "clip.wmv", "clip.flv"})
      ASSERT_TRUE(kovi::test::MakeClip(s_media->path() / name)) << name;
  }
  static void TearDownTestSuite() {
    delete s_media;
    s_media = nullptr;
  }
  static std::string Media(const char* name) { return (s_media->path() / name).string(); }

  // Names in the output folder other than the expected ones: leftovers of half-made files.
  std::vector<std::string> Leftovers(const std::vector<std::string>& expected = {}) const {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(m_out.path())) {
      std::string name = entry.path().filename().string();
      if (std::find(expected.begin(), expected.end(), name) == expected.end()) out.push_back(name);
    }
    return out;
  }
  std::string Out(const char* name) const { return (m_out.path() / name).string(); }

  kovi::test::TempFolder m_out;
  CancelSignal m_cancel;
  static kovi::test::TempFolder* s_media;
};
kovi::test::TempFolder* FfmpegWorkTest::s_media = nullptr;

// A renderer that answers from a script and counts its calls.
class ScriptedRenderer : public IMovieRenderer {
 public:
  explicit ScriptedRenderer(std::string picture) : m_picture(std::move(picture)) {}
  bool Render(const std::string&, const std::string& target, const CancelSignal&) override {
    ++calls;
    if (m_picture.empty()) return false;
    WriteFile(target, m_picture);
    return true;
  }
  int calls = 0;

 private:
  std::string m_picture;
};

}  // namespace

// ffmpeg's report arrives in pieces that split lines anywhere; a fraction comes at the end of
// each block that moved on, never backwards, and only when the length is known.
TEST(FfmpegProgressTest, ReportBlocksBecomeFractionsOfTheLength) {
  EXPECT_EQ(ParseDuration("12.500000\n"), 12.5);
  for (const char* unknown : {"N/A\n", "", "abc", "-3", "nan"})
    EXPECT_EQ(ParseDuration(unknown), -1.0) << unknown;

  const std::string report =
      "frame=0\nout_time_us=N/A\nprogress=continue\n"
      "frame=10\nout_time_us=2500000\nprogress=continue\n"
      "out_time_us=1000000\nprogress=continue\n"  // a position going back is not reported
      "out_time_ms=7500000\nprogress=continue\n"
      "out_time_us=10000000\nprogress=end\n";
  for (size_t pieceSize : {size_t{1}, size_t{7}, report.size()}) {
    CFfmpegProgress progress(10.0);
    std::vector<double> heard;
    for (size_t at = 0; at < report.size(); at += pieceSize) {
      if (auto fraction = progress.Take(std::string_view(report).substr(at, pieceSize))) {
        heard.push_back(*fraction);
      }
    }
    if (pieceSize == report.size()) {
      EXPECT_EQ(heard, std::vector<double>{1.0}) << "one piece: its last block counts";
    } else {
      EXPECT_EQ(heard, (std::vector<double>{0.0, 0.25, 0.75, 1.0})) << pieceSize;
    }
  }
  CFfmpegProgress unknownLength(-1);
  EXPECT_FALSE(unknownLength.Take(report).has_value());
}

TEST_F(FfmpegWorkTest, ConvertsEachImportableKindToH264AndAacInFlv) {
  CFfmpegMediaWork work({}, nullptr);
  for (const char* name : {"clip.avi", "clip.wmv", "clip.flv"}) {
    SCOPED_TRACE(name);
    std::string flv = Out("clip.flv"), jpg = Out("clip.jpg");
    std::vector<double> heard;
    ASSERT_TRUE(
        work.ConvertVideo(Media(name), flv, m_cancel, [&](double f) { heard.push_back(f); }));
    // The length came from ffprobe and the report from ffmpeg: in order, ending whole.
    ASSERT_FALSE(heard.empty());
    EXPECT_TRUE(std::is_sorted(heard.begin(), heard.end()));
    EXPECT_EQ(heard.back(), 1.0);
    EXPECT_EQ(kovi::test::ProbeFormat(flv), "flv");
    EXPECT_EQ(ProbeStreams(flv),
              (std::vector<std::string>{"h264,video,160,120", "aac,audio,44100"}));
    EXPECT_TRUE(kovi::test::DecodesCleanly(flv));

    ASSERT_TRUE(work.MakeVideoPicture(Media(name), jpg, m_cancel));
    EXPECT_EQ(ProbeStreams(jpg), (std::vector<std::string>{"mjpeg,video,160,120"}));
    EXPECT_TRUE(kovi::test::DecodesCleanly(jpg));
    EXPECT_EQ(Leftovers({"clip.flv", "clip.jpg"}), std::vector<std::string>{});
  }
}

TEST_F(FfmpegWorkTest, VideoIsFittedIntoThePageBoxWithoutEnlargingAndWithEvenSides) {
  struct Case {
    int w, h;
    std::string expected;
  };
  const Case cases[] = {
      {1280, 720, "h264,video,640,360"},  // wide: limited by the width
      {600, 800, "h264,video,360,480"},   // tall: limited by the height
      {161, 121, "h264,video,160,120"},   // small: kept, odd sides made even
  };
  CFfmpegMediaWork work({}, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    std::string source = (m_out.path() / "src" / "in.avi").string();
    ASSERT_TRUE(kovi::test::MakeClip(source, c.w, c.h, 0.4, 5));
    ASSERT_TRUE(work.ConvertVideo(source, Out("fit.flv"), m_cancel));
    EXPECT_EQ(ProbeStreams(Out("fit.flv")).at(0), c.expected);
    ASSERT_TRUE(work.MakeVideoPicture(source, Out("fit.jpg"), m_cancel));
    // Shorter than the usual look-in point: the picture comes from the start instead.
    EXPECT_EQ(ProbeStreams(Out("fit.jpg")).at(0), "mjpeg" + c.expected.substr(4));
  }
}

TEST_F(FfmpegWorkTest, AVideoWithoutSoundConvertsToVideoAlone) {
  std::string source = (m_out.path() / "silent.avi").string();
  ASSERT_TRUE(
      kovi::test::RunQuietly({"ffmpeg", "-nostdin", "-loglevel", "error", "-f", "lavfi", "-i",
                              "testsrc=size=64x48:rate=5:duration=1", "-c:v", "mpeg4", source}));
  CFfmpegMediaWork work({}, nullptr);
  ASSERT_TRUE(work.ConvertVideo(source, Out("silent.flv"), m_cancel));
  EXPECT_EQ(ProbeStreams(Out("silent.flv")), (std::vector<std::string>{"h264,video,64,48"}));
}

TEST_F(FfmpegWorkTest, BadInputLeavesNothingAndKeepsAnEarlierOutputWhole) {
  // A playlist dressed as a video would have ffmpeg read the files it names.
  WriteFile(m_out.path() / "in" / "playlist.avi",
            "#EXTM3U\n#EXTINF:2.0,\n" + Media("clip.avi") + "\n#EXT-X-ENDLIST\n");
  WriteFile(m_out.path() / "in" / "garbage.avi", std::string(5000, 'x'));
  WriteFile(m_out.path() / "in" / "truncated.avi", ReadFile(Media("clip.avi")).substr(0, 300));
  WriteFile(m_out.path() / "in" / "concat:a|b.avi", "");
  CFfmpegMediaWork work({}, nullptr);
  for (const char* name :
       {"playlist.avi", "garbage.avi", "truncated.avi", "missing.avi", "concat:a|b.avi"}) {
    SCOPED_TRACE(name);
    std::string source = (m_out.path() / "in" / name).string();
    EXPECT_FALSE(work.ConvertVideo(source, Out("v.flv"), m_cancel));
    EXPECT_FALSE(work.MakeVideoPicture(source, Out("v.jpg"), m_cancel));
    EXPECT_EQ(Leftovers({"in"}), std::vector<std::string>{});
  }
  // A failed conversion over an older output leaves the older one exactly as it was.
  WriteFile(Out("v.flv"), "older video");
  EXPECT_FALSE(work.ConvertVideo(Media("missing.avi"), Out("v.flv"), m_cancel));
  EXPECT_EQ(ReadFile(Out("v.flv")), "older video");
}

TEST_F(FfmpegWorkTest, CancelledWorkLeavesNothing) {
  CFfmpegMediaWork work({}, nullptr);
  m_cancel.Raise();
  EXPECT_FALSE(work.ConvertVideo(Media("clip.avi"), Out("c.flv"), m_cancel));
  EXPECT_FALSE(work.MakeVideoPicture(Media("clip.avi"), Out("c.jpg"), m_cancel));
  EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}

TEST_F(FfmpegWorkTest, FlashClipGetsTheRenderedPictureOrAStandInOfItsFrameSize) {
  WriteFile(m_out.path() / "in" / "plain.swf",
            kovi::test::AsText(kovi::test::MakeSwf('F', {0, 6400, 0, 4800})));
  WriteFile(m_out.path() / "in" / "zlib.swf",
            kovi::test::AsText(kovi::test::MakeSwf('C', {0, 2000, 0, 3000})));
  WriteFile(m_out.path() / "in" / "lzma.swf",
            kovi::test::AsText(kovi::test::MakeSwf('Z', {0, 11000, 0, 8000})));
  WriteFile(m_out.path() / "in" / "cover.swf", "<!doctype html><title>cover</title>");

  // No renderer (or one that fails): a plain picture the size of the clip's frame.
  auto failing = std::make_unique<ScriptedRenderer>("");
  ScriptedRenderer& failingSeen = *failing;
  CFfmpegMediaWork fallback({}, std::move(failing));
  const std::pair<const char*, const char*> cases[] = {
      {"plain.swf", "mjpeg,video,320,240"},
      {"zlib.swf", "mjpeg,video,100,150"},
      {"lzma.swf", "mjpeg,video,550,400"},
  };
  for (const auto& [name, expected] : cases) {
    SCOPED_TRACE(name);
    std::string jpg = Out("pic.jpg");
    ASSERT_TRUE(fallback.MakeFlashPicture((m_out.path() / "in" / name).string(), jpg, m_cancel));
    EXPECT_EQ(ProbeStreams(jpg), std::vector<std::string>{expected});
    EXPECT_TRUE(kovi::test::DecodesCleanly(jpg));
  }
  EXPECT_EQ(failingSeen.calls, 3);
  // A movie that is not a SWF file (the maker's own cover movie) gets no stand-in.
  EXPECT_FALSE(fallback.MakeFlashPicture((m_out.path() / "in" / "cover.swf").string(),
                                         Out("cover.jpg"), m_cancel));
  EXPECT_FALSE(fs::exists(Out("cover.jpg")));

  // A renderer that works: its picture is taken as it is.
  CFfmpegMediaWork rendered({}, std::make_unique<ScriptedRenderer>("rendered picture"));
  ASSERT_TRUE(rendered.MakeFlashPicture((m_out.path() / "in" / "cover.swf").string(),
                                        Out("cover.jpg"), m_cancel));
  EXPECT_EQ(ReadFile(Out("cover.jpg")), "rendered picture");
}

TEST_F(FfmpegWorkTest, RenderHelperProgramIsUsedOnlyWhenItEndsWellWithAJpeg) {
  std::string movie = (m_out.path() / "in" / "movie.swf").string();
  WriteFile(movie, "movie");
  std::string picture = (m_out.path() / "in" / "picture.jpg").string();
  ASSERT_TRUE(kovi::test::MakePicture(picture));

  struct Case {
    const char* what;
    std::string script;  // body of the helper; $1 is the movie, $2 the picture to write
    bool made;
  };
  const Case cases[] = {
      {"writes a picture", "cp \"" + picture + "\" \"$2\"", true},
      {"fails after writing", "cp \"" + picture + "\" \"$2\"; exit 1", false},
      {"writes something that is not a JPEG", "echo text > \"$2\"", false},
      {"writes nothing", "exit 0", false},
      {"outlives its time limit", "cp \"" + picture + "\" \"$2\"; sleep 30", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::path helper = m_out.path() / "bin" / "render";
    WriteFile(helper, "#!/bin/sh\n" + c.script + "\n");
    fs::permissions(helper, fs::perms::owner_all);
    CProgramMovieRenderer renderer(helper.string(), std::chrono::milliseconds(500));
    std::string target = Out("r.jpg");
    fs::remove(target);
    EXPECT_EQ(renderer.Render(movie, target, m_cancel), c.made);
    EXPECT_EQ(fs::exists(target), c.made);
    EXPECT_EQ(Leftovers({"in", "bin", "r.jpg"}), std::vector<std::string>{});
  }
  // A helper that is not there, or a bare name that would be looked up on PATH.
  EXPECT_FALSE(CProgramMovieRenderer((m_out.path() / "none").string(), std::chrono::seconds(1))
                   .Render(movie, Out("r.jpg"), m_cancel));
  EXPECT_FALSE(
      CProgramMovieRenderer("cp", std::chrono::seconds(1)).Render(movie, Out("x.jpg"), m_cancel));
}
