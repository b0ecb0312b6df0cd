/*
 * Builds command lines for ffmpeg and ffprobe, runs them, and moves a result to its target only
 * after a good run. Each job makes a CPendingOutput, puts its temporary path into an argument
 * vector and passes both to RunToOutput, which runs the program and commits. Converting asks for
 * the length beforehand when someone listens to progress. The picture jobs have a second way to
 * get a picture when the first fails.
 */
#include "Kovithreads/FfmpegWork.h"

#include <algorithm>

#include "Kovithreads/FfmpegProgress.h"
#include "Kovithreads/OutputFile.h"
#include "Kovithreads/SwfHeader.h"

namespace kovi::threads {

namespace {

// The containers a video may come in. ffmpeg recognises files by content, and some formats it
// knows (playlists, concatenation lists) open further files or addresses named inside them; a
// file chosen by the author must never make the worker read anything else.
constexpr const char* kVideoDemuxers =
    "avi,asf,flv,live_flv,mov,mp4,m4a,3gp,3g2,mj2,matroska,webm,mpeg,mpegts,mpegvideo,m4v,h264,"
    "hevc,dv,ogg,nut,rm";

// "-y" is needed because the temporary output file already exists when ffmpeg starts. Without it
// ffmpeg would refuse to overwrite the file, as "-nostdin" leaves nobody to ask.
std::vector<std::string> Start() {
  return {"-nostdin", "-hide_banner", "-loglevel", "error", "-y"};
}

// "file:" keeps a name such as "concat:a|b" or "http:x" from being read as a protocol.
std::string FileUrl(const std::string& path) { return "file:" + path; }

// ffmpeg applies options to the next file named, so both whitelists must stand before "-i".
// Whatever a caller adds before this call acts on the input, and whatever it adds afterwards acts
// on the output.
void AddSafeInput(std::vector<std::string>& args, const std::string& source) {
  args.insert(args.end(), {"-protocol_whitelist", "file", "-format_whitelist", kVideoDemuxers, "-i",
                           FileUrl(source)});
}

// Square pixels first (a DV or DVD source has wide ones), then fit inside the page's box without
// enlarging, both sides even.
std::string FitFilter(const FfmpegSettings& s) {
  // The quotes keep the commas inside min() from ending the filter. With a 640 x 480 box, a 720 x
  // 576 source with 64:45 pixels first becomes 1024 x 576, then 640 x 360; a 320 x 240 one keeps
  // its size.
  return "scale=w='iw*sar':h=ih,setsar=1,scale=w='min(" + std::to_string(s.maxWidth) +
         ",iw)':h='min(" + std::to_string(s.maxHeight) +
         ",ih)':force_original_aspect_ratio=decrease:force_divisible_by=2,setsar=1";
}

// Passed as a plain C string and measured up to its first zero byte, so a signature used this way
// cannot contain one.
constexpr const char* kJpegSignature = "\xFF\xD8\xFF";

}  // namespace

std::vector<std::string> ConvertVideoArguments(const FfmpegSettings& s, const std::string& source,
                                               const std::string& flvOutput) {
  std::vector<std::string> args{s.program};
  auto start = Start();
  args.insert(args.end(), start.begin(), start.end());
  AddSafeInput(args, source);
  // The "?" lets a video without sound through, while a source without a picture stream fails. The
  // "-progress" report goes to standard output, where the listener of ConvertVideo reads it. "-f"
  // names the container outright, so the temporary file's name need not tell it.
  args.insert(args.end(), {"-map",       "0:v:0",
                           "-map",       "0:a:0?",
                           "-sn",        "-dn",
                           "-vf",        FitFilter(s) + ",format=yuv420p",
                           "-fpsmax",    std::to_string(s.maxFrameRate),
                           "-c:v",       "libx264",
                           "-preset",    s.preset,
                           "-crf",       std::to_string(s.crf),
                           "-profile:v", "high",
                           "-c:a",       "aac",
                           "-b:a",       std::to_string(s.audioKbps) + "k",
                           "-ar",        std::to_string(s.audioRate),
                           "-ac",        "2",
                           "-progress",  "pipe:1",
                           "-nostats",   "-f",
                           "flv",        FileUrl(flvOutput)});
  return args;
}

std::vector<std::string> DurationArguments(const FfmpegSettings& s, const std::string& source) {
  std::vector<std::string> args{s.probeProgram, "-v", "error"};
  // The output options added below strip the section wrapper and the key, leaving the bare number
  // that ParseDuration accepts.
  AddSafeInput(args, source);
  // AddSafeInput names the input with "-i"; ffprobe takes it the same way.
  args.insert(args.end(), {"-show_entries", "format=duration", "-of", "default=nw=1:nk=1"});
  return args;
}

std::vector<std::string> VideoPictureArguments(const FfmpegSettings& s, const std::string& source,
                                               const std::string& jpegOutput, int seekSeconds) {
  std::vector<std::string> args{s.program};
  auto start = Start();
  args.insert(args.end(), start.begin(), start.end());
  // Placed before the input, "-ss" seeks in the source itself; after it, ffmpeg would decode and
  // throw away everything up to that point.
  if (seekSeconds > 0) args.insert(args.end(), {"-ss", std::to_string(seekSeconds)});
  AddSafeInput(args, source);
  // The thumbnail filter picks the frame most like the others of a short run: rarely a black or
  // blurred one.
  args.insert(args.end(),
              {"-map", "0:v:0", "-an", "-sn", "-dn", "-vf",
               FitFilter(s) + ",thumbnail=48,format=yuvj420p", "-frames:v", "1", "-q:v",
               std::to_string(s.jpegQuality), "-f", "image2", "-update", "1", FileUrl(jpegOutput)});
  return args;
}

// The picture is drawn by ffmpeg's own "lavfi" source, so there is no file to open and
// AddSafeInput is not used. The border leaves a sixteenth free on each side: at 640 wide it starts
// at 40 and is 560 wide.
std::vector<std::string> PlaceholderPictureArguments(const FfmpegSettings& s, int width, int height,
                                                     const std::string& jpegOutput) {
  std::string size = std::to_string(width) + "x" + std::to_string(height);
  // A dark frame with a lighter inner border: plainly a stand-in, sized like the clip.
  std::string graph = "color=c=0x33363b:s=" + size +
                      ":d=1,drawbox=x=iw/16:y=ih/16:w=iw*7/8:h=ih*7/8:color=0x8a9099:t=2,"
                      "format=yuvj420p";
  std::vector<std::string> args{s.program};
  auto start = Start();
  args.insert(args.end(), start.begin(), start.end());
  args.insert(args.end(),
              {"-f", "lavfi", "-i", graph, "-frames:v", "1", "-q:v", std::to_string(s.jpegQuality),
               "-f", "image2", "-update", "1", FileUrl(jpegOutput)});
  return args;
}

PictureSize PlaceholderSize(int frameWidth, int frameHeight) {
  static constexpr int kLimit = 2048, kMin = 16;
  double w = frameWidth, h = frameHeight;
  if (frameWidth <= 0 || frameHeight <= 0) {
    w = 550;
    h = 400;
  }
  // One factor for both sides keeps the shape, and the 1.0 prevents enlarging. A 4000 x 100 frame
  // gets 0.512, giving 2048 x 51.2, which rounds to 2048 x 52.
  double fit = std::min({1.0, kLimit / w, kLimit / h});
  // Rounds to the nearest even number before clamping; both limits are even, so the result stays
  // even. A very thin frame loses its proportions here, as its short side is raised to 16.
  auto even = [](double v) { return std::clamp(static_cast<int>(v / 2 + 0.5) * 2, kMin, kLimit); };
  return {even(w * fit), even(h * fit)};
}

CFfmpegMediaWork::CFfmpegMediaWork(FfmpegSettings settings,
                                   std::unique_ptr<IMovieRenderer> renderer)
    : m_settings(std::move(settings)), m_renderer(std::move(renderer)) {}

bool CFfmpegMediaWork::RunToOutput(const std::vector<std::string>& arguments,
                                   CPendingOutput& output, std::chrono::milliseconds limit,
                                   const platform::CancelSignal& cancel, const char* signature,
                                   const platform::OutputListener& listener) {
  platform::ProgramOptions options;
  options.timeLimit = limit;
  options.cancel = &cancel;
  options.maxCapture = 16 * 1024;
  options.onOutput = listener;
  platform::ProgramRun run = platform::RunProgram(arguments, options);
  // The order matters: Commit replaces the target, so it comes last and only after a good run. The
  // second look at cancel catches one raised just as the program was ending.
  return run.Succeeded() && !cancel.IsRaised() && output.Commit(signature);
}

bool CFfmpegMediaWork::ConvertVideo(const std::string& source, const std::string& flvTarget,
                                    const platform::CancelSignal& cancel,
                                    const WorkProgress& progress) {
  platform::OutputListener listener;
  std::shared_ptr<CFfmpegProgress> reader;
  // Without a listener the ffprobe run is skipped. A failed probe does not stop the conversion:
  // the length becomes -1 and the reader then gives no fractions. The probe has its own time
  // limit, on top of the conversion's.
  if (progress) {
    platform::ProgramOptions probe;
    probe.timeLimit = m_settings.pictureLimit;
    probe.cancel = &cancel;
    probe.maxCapture = 4096;
    platform::ProgramRun length =
        platform::RunProgram(DurationArguments(m_settings, source), probe);
    reader =
        std::make_shared<CFfmpegProgress>(length.Succeeded() ? ParseDuration(length.output) : -1.0);
    // The reader is shared so that copies of the listener feed the same half-read line and last
    // fraction. progress is held by reference, so the listener must not outlive this call.
    listener = [reader, &progress](std::string_view piece) {
      if (std::optional<double> fraction = reader->Take(piece)) progress(*fraction);
    };
  }
  CPendingOutput output(flvTarget);
  return RunToOutput(ConvertVideoArguments(m_settings, source, output.TempPath()), output,
                     m_settings.conversionLimit, cancel, "FLV", listener);
}

bool CFfmpegMediaWork::MakeVideoPicture(const std::string& source, const std::string& jpegTarget,
                                        const platform::CancelSignal& cancel) {
  // A second in, unless the video is shorter than that: then from its first frame.
  for (int seek : {1, 0}) {
    if (cancel.IsRaised()) return false;
    // Each try gets a new temporary file and the full picture time limit. A seek past the end can
    // let ffmpeg end well without writing a frame; the signature check then fails the try and the
    // loop moves on to 0.
    CPendingOutput output(jpegTarget);
    if (RunToOutput(VideoPictureArguments(m_settings, source, output.TempPath(), seek), output,
                    m_settings.pictureLimit, cancel, kJpegSignature))
      return true;
  }
  return false;
}

bool CFfmpegMediaWork::MakeFlashPicture(const std::string& movie, const std::string& jpegTarget,
                                        const platform::CancelSignal& cancel) {
  if (m_renderer && m_renderer->Render(movie, jpegTarget, cancel)) return true;
  // Render also returns false when cancelled, and a cancelled job should not go on to read the
  // header and start on a placeholder.
  if (cancel.IsRaised()) return false;
  std::optional<SwfHeader> header = ReadSwfHeaderFromFile(movie);
  if (!header) return false;
  PictureSize size = PlaceholderSize(header->WidthPixels(), header->HeightPixels());
  CPendingOutput output(jpegTarget);
  return RunToOutput(
      PlaceholderPictureArguments(m_settings, size.width, size.height, output.TempPath()), output,
      m_settings.pictureLimit, cancel, kJpegSignature);
}

}  // namespace kovi::threads
