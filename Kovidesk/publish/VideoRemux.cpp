#include "Kovidesk/publish/VideoRemux.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <sstream>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/ChildProcess.h"

namespace kovi {

namespace {

struct Streams {
  std::string video;  // codec of the first video stream, "" when none
  std::string audio;  // codec of the first audio stream, "" when none
};

Streams Probe(const std::string& file) {
  platform::ProgramOptions options;
  options.timeLimit = std::chrono::minutes(1);
  platform::ProgramRun run =
      platform::RunProgram({"ffprobe", "-v", "error", "-show_entries",
                            "stream=codec_type,codec_name", "-of", "csv=p=0", "--", file},
                           options);
  Streams streams;
  if (!run.Succeeded()) return streams;
  std::istringstream lines(run.output);
  for (std::string line; std::getline(lines, line);) {
    const size_t comma = line.find(',');
    if (comma == std::string::npos) continue;
    const std::string codec = line.substr(0, comma);
    const std::string type = line.substr(comma + 1);
    if (type == "video" && streams.video.empty()) streams.video = codec;
    if (type == "audio" && streams.audio.empty()) streams.audio = codec;
  }
  return streams;
}

}  // namespace

bool RemuxToMp4(const std::string& from, const std::string& to,
                const std::function<bool()>& cancelled) {
  // Browsers play H.264 in MP4; older Flash codecs (VP6, Sorenson) would need a new encoding.
  const Streams streams = Probe(from);
  if (streams.video != "h264" || (cancelled && cancelled())) return false;
  platform::CAtomicFile part(to);
  part.CloseFd();  // ffmpeg writes it by its name
  std::vector<std::string> args{"ffmpeg", "-nostdin", "-v",    "error", "-y",  "-i",
                                from,     "-map",     "0:v:0", "-c:v",  "copy"};
  if (!streams.audio.empty()) {
    args.insert(args.end(), {"-map", "0:a:0"});
    // AAC is copied as it is; any other sound (MP3, Nellymoser) is made AAC.
    if (streams.audio == "aac")
      args.insert(args.end(), {"-c:a", "copy"});
    else
      args.insert(args.end(), {"-c:a", "aac", "-b:a", "128k"});
  }
  args.insert(args.end(), {"-movflags", "+faststart", "-f", "mp4", part.TempPath()});
  platform::ProgramOptions options;
  options.timeLimit = std::chrono::minutes(30);
  platform::ProgramRun run = platform::RunProgram(args, options);
  return run.Succeeded() && part.Commit(platform::Durability::Unsynced);
}

}  // namespace kovi
