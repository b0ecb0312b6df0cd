// The conversion work done with the ffmpeg program: videos become Flash video (H.264 + AAC in
// FLV) sized for a magazine page, a video's picture is a JPEG of a representative frame, and a
// Flash clip that cannot be rendered gets a plain picture of its frame's size.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "Kovithreads/MediaWork.h"
#include "Kovithreads/MovieRenderer.h"

namespace kovi::threads {

struct FfmpegSettings {
  std::string program = "ffmpeg";  // looked up on PATH unless it holds a "/"
  std::string probeProgram = "ffprobe";
  // The page's video box: larger videos are scaled down into it, aspect kept; smaller ones are
  // left as they are. Both sides are made even, as 4:2:0 video needs.
  int maxWidth = 640;
  int maxHeight = 480;
  int maxFrameRate = 30;
  int crf = 23;  // x264 constant quality
  std::string preset = "veryfast";
  int audioRate = 44100;
  int audioKbps = 128;
  int jpegQuality = 3;  // ffmpeg's -q:v scale, 2 (best) to 31
  std::chrono::milliseconds conversionLimit{std::chrono::hours(1)};
  std::chrono::milliseconds pictureLimit{std::chrono::minutes(2)};
};

// The argument vectors, apart so that a benchmark can run the very same command by itself.
std::vector<std::string> ConvertVideoArguments(const FfmpegSettings& settings,
                                               const std::string& source,
                                               const std::string& flvOutput);
// Asks ffprobe for the length of the source in seconds, printed alone on standard output.
std::vector<std::string> DurationArguments(const FfmpegSettings& settings,
                                           const std::string& source);
// seekSeconds > 0 starts looking for the picture that far in, past fade-ins and titles.
std::vector<std::string> VideoPictureArguments(const FfmpegSettings& settings,
                                               const std::string& source,
                                               const std::string& jpegOutput, int seekSeconds);
std::vector<std::string> PlaceholderPictureArguments(const FfmpegSettings& settings, int width,
                                                     int height, const std::string& jpegOutput);

// The size of the stand-in picture for a clip whose frame is width x height pixels: empty or
// reversed frames get the usual 550 x 400 stage, large ones are scaled to fit 2048 x 2048, and
// both sides are even and at least 16.
struct PictureSize {
  int width;
  int height;
};
PictureSize PlaceholderSize(int frameWidth, int frameHeight);

class CFfmpegMediaWork final : public IMediaWork {
 public:
  // renderer may be null: then every Flash picture is a placeholder.
  CFfmpegMediaWork(FfmpegSettings settings, std::unique_ptr<IMovieRenderer> renderer);

  // The video's length is asked of ffprobe first; ffmpeg then reports the position it has
  // reached, which progress hears as a fraction of that length.
  bool ConvertVideo(const std::string& source, const std::string& flvTarget,
                    const platform::CancelSignal& cancel,
                    const WorkProgress& progress = {}) override;
  bool MakeVideoPicture(const std::string& source, const std::string& jpegTarget,
                        const platform::CancelSignal& cancel) override;
  // The renderer's picture of the first frame; failing that, for a real SWF file, a plain
  // picture of the frame's size so the clip still has something to show. Anything that is not a
  // SWF file (the maker's own movies are web documents) gets no stand-in.
  bool MakeFlashPicture(const std::string& movie, const std::string& jpegTarget,
                        const platform::CancelSignal& cancel) override;

  const FfmpegSettings& Settings() const { return m_settings; }

 private:
  bool RunToOutput(const std::vector<std::string>& arguments, class CPendingOutput& output,
                   std::chrono::milliseconds limit, const platform::CancelSignal& cancel,
                   const char* signature, const platform::OutputListener& listener = {});

  FfmpegSettings m_settings;
  std::unique_ptr<IMovieRenderer> m_renderer;
};

}  // namespace kovi::threads
