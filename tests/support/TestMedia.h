// Media made at run time with ffmpeg's test sources, small SWF files written byte by byte, and
// ffprobe to look inside what the worker produced. Kept tiny so tests stay fast on two cores.
#pragma once

#include <lzma.h>
#include <zlib.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/ChildProcess.h"

namespace kovi::test {

inline bool RunQuietly(std::vector<std::string> argv) {
  return platform::RunProgram(argv, {.timeLimit = std::chrono::seconds(60)}).Succeeded();
}

// A clip of `seconds` at the given size: the test card with a tone. The extension picks the
// codecs a camera or an old editor would have used for that container.
inline bool MakeClip(const std::filesystem::path& path, int width = 160, int height = 120,
                     double seconds = 2.0, int rate = 15) {
  std::string ext = path.extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::vector<std::string> codecs;
  if (ext == ".wmv")
    codecs = {"-c:v", "wmv2", "-c:a", "wmav2"};
  else if (ext == ".flv")
    codecs = {"-c:v", "flv1", "-c:a", "aac"};
  else
    codecs = {"-c:v", "mpeg4", "-c:a", "pcm_s16le"};
  std::string size = std::to_string(width) + "x" + std::to_string(height);
  std::vector<std::string> argv{"ffmpeg",
                                "-nostdin",
                                "-loglevel",
                                "error",
                                "-y",
                                "-f",
                                "lavfi",
                                "-i",
                                "testsrc=size=" + size + ":rate=" + std::to_string(rate) +
                                    ":duration=" + std::to_string(seconds),
                                "-f",
                                "lavfi",
                                "-i",
                                "sine=frequency=440:duration=" + std::to_string(seconds)};
  argv.insert(argv.end(), codecs.begin(), codecs.end());
  argv.push_back(path.string());
  std::filesystem::create_directories(path.parent_path());
  return RunQuietly(argv);
}

inline bool MakeSound(const std::filesystem::path& path) {
  std::filesystem::create_directories(path.parent_path());
  return RunQuietly({"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                     "sine=frequency=330:duration=1", "-c:a", "libmp3lame", path.string()});
}

inline bool MakePicture(const std::filesystem::path& path, const std::string& colour = "red") {
  std::filesystem::create_directories(path.parent_path());
  return RunQuietly({"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                     "color=c=" + colour + ":s=32x24:d=1", "-frames:v", "1", "-update", "1",
                     path.string()});
}

// ffprobe's view of a file: "codec_type,codec_name[,width,height|sample_rate]" per stream.
inline std::vector<std::string> ProbeStreams(const std::filesystem::path& path) {
  platform::ProgramRun run = platform::RunProgram(
      {"ffprobe", "-v", "error", "-show_entries",
       "stream=codec_type,codec_name,width,height,sample_rate", "-of", "csv=p=0", path.string()});
  std::vector<std::string> lines;
  if (!run.Succeeded()) return lines;
  size_t start = 0;
  while (start < run.output.size()) {
    size_t end = run.output.find('\n', start);
    if (end == std::string::npos) end = run.output.size();
    std::string line = run.output.substr(start, end - start);
    while (!line.empty() && (line.back() == ',' || line.back() == '\r')) line.pop_back();
    if (!line.empty()) lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

inline std::string ProbeFormat(const std::filesystem::path& path) {
  platform::ProgramRun run =
      platform::RunProgram({"ffprobe", "-v", "error", "-show_entries", "format=format_name", "-of",
                            "csv=p=0", path.string()});
  std::string out = run.output;
  while (!out.empty() && (out.back() == '\n' || out.back() == ',')) out.pop_back();
  return out;
}

// True when the file decodes from end to end without a single error.
inline bool DecodesCleanly(const std::filesystem::path& path) {
  platform::ProgramRun run = platform::RunProgram(
      {"ffmpeg", "-nostdin", "-v", "error", "-i", path.string(), "-f", "null", "-"});
  return run.Succeeded() && run.errors.empty();
}

// --- SWF files -----------------------------------------------------------------------------

struct SwfRect {
  int32_t xMin, xMax, yMin, yMax;  // twips
};

// The rectangle as the format stores it: a 5-bit field size, then four signed fields.
inline std::vector<uint8_t> EncodeRect(const SwfRect& r, int forcedBits = -1) {
  auto bitsFor = [](int32_t v) {
    int n = 1;
    while (n < 32 && !(v >= -(int64_t(1) << (n - 1)) && v < (int64_t(1) << (n - 1)))) ++n;
    return n;
  };
  int n = 0;
  for (int32_t v : {r.xMin, r.xMax, r.yMin, r.yMax}) n = std::max(n, bitsFor(v));
  if (r.xMin == 0 && r.xMax == 0 && r.yMin == 0 && r.yMax == 0) n = 0;
  if (forcedBits >= 0) n = forcedBits;
  std::vector<uint8_t> out;
  int used = 0;
  auto put = [&](uint32_t value, int bits) {
    for (int i = bits - 1; i >= 0; --i) {
      if (used % 8 == 0) out.push_back(0);
      if ((value >> i) & 1u) out.back() |= static_cast<uint8_t>(0x80u >> (used % 8));
      ++used;
    }
  };
  put(static_cast<uint32_t>(n), 5);
  for (int32_t v : {r.xMin, r.xMax, r.yMin, r.yMax}) put(static_cast<uint32_t>(v), n);
  return out;
}

// A complete little movie: header, rectangle, 24 fps, one frame, an End tag.
inline std::vector<uint8_t> MakeSwf(char compression, const SwfRect& rect) {
  std::vector<uint8_t> body = EncodeRect(rect);
  body.insert(body.end(), {0x00, 0x18, 0x01, 0x00, 0x00, 0x00});
  uint32_t length = static_cast<uint32_t>(8 + body.size());
  std::vector<uint8_t> out{static_cast<uint8_t>(compression),
                           'W',
                           'S',
                           10,
                           uint8_t(length),
                           uint8_t(length >> 8),
                           uint8_t(length >> 16),
                           uint8_t(length >> 24)};
  if (compression == 'F') {
    out.insert(out.end(), body.begin(), body.end());
  } else if (compression == 'C') {
    uLongf size = compressBound(body.size());
    std::vector<uint8_t> packed(size);
    compress(packed.data(), &size, body.data(), body.size());
    out.insert(out.end(), packed.begin(), packed.begin() + static_cast<long>(size));
  } else {
    // The ".lzma" form gives 5 property bytes and an 8-byte size before the data; a "ZWS" file
    // keeps the properties, drops the size and states the packed length itself.
    lzma_options_lzma options;
    lzma_lzma_preset(&options, 6);
    lzma_stream z = LZMA_STREAM_INIT;
    if (lzma_alone_encoder(&z, &options) != LZMA_OK) return {};
    std::vector<uint8_t> packed(body.size() + 1024);
    z.next_in = body.data();
    z.avail_in = body.size();
    z.next_out = packed.data();
    z.avail_out = packed.size();
    while (lzma_code(&z, LZMA_FINISH) == LZMA_OK) {
    }
    packed.resize(packed.size() - z.avail_out);
    lzma_end(&z);
    uint32_t data = static_cast<uint32_t>(packed.size() - 13);
    out.insert(out.end(),
               {uint8_t(data), uint8_t(data >> 8), uint8_t(data >> 16), uint8_t(data >> 24)});
    out.insert(out.end(), packed.begin(), packed.begin() + 5);
    out.insert(out.end(), packed.begin() + 13, packed.end());
  }
  return out;
}

inline std::string AsText(const std::vector<uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace kovi::test
