// The player's answers to a movie's Range requests for a large video, read the way the web engine
// reads a response (8 KiB at a time from the response's stream into its own buffer), against
// reading the same bytes of the same file with pread; and the same answers from a magazine with a
// digest table (every file checked the first time it is served) against one without. The page
// cache is warm for all.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "Kovirun/PayloadMovieSource.h"
#include "Kovirun/PayloadTable.h"
#include "format/MagazineDigests.h"
#include "moviehost/ResponseStream.h"
namespace {

constexpr size_t kVideoSize = 100u << 20;
constexpr size_t kChunk = 1u << 20;

void StoreInt(std::string& out, int32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void StoreEntry(std::string& out, size_t size, size_t offset, std::string name) {
  StoreInt(out, static_cast<int32_t>(size));
  StoreInt(out, static_cast<int32_t>(offset));
  name.resize(256, '\0');
  out += name;
}

// A magazine of one 100 MiB video behind a small stub: data, one directory entry, trailer; with
// digests, the digest table after the video and its entry after the video's.
struct Magazine {
  std::filesystem::path path;
  size_t videoOffset = 0;
  explicit Magazine(bool digests)
      : path(std::filesystem::temp_directory_path() /
             (digests ? "kovi-serving-bench-digests.exe" : "kovi-serving-bench.exe")) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    std::string stub(4096, 'S');
    out << stub;
    videoOffset = stub.size();
    std::vector<char> block(kChunk);
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 31);
    kovi::platform::Sha256 hash;
    for (size_t written = 0; written < kVideoSize; written += kChunk) {
      out.write(block.data(), kChunk);
      hash.Update(block.data(), kChunk);
    }
    std::string table =
        digests ? kovi::DigestTableLine("videos/clip.flv", kVideoSize, hash.Finish()) : "";
    out << table;
    std::string tail;
    int32_t directory = static_cast<int32_t>(videoOffset + kVideoSize + table.size());
    StoreEntry(tail, kVideoSize, videoOffset, "videos/clip.flv");
    if (digests)
      StoreEntry(tail, table.size(), videoOffset + kVideoSize, std::string(kovi::kDigestTableName));
    StoreInt(tail, directory);
    tail.resize(tail.size() + 96, '\0');
    out << tail;
  }
  ~Magazine() { std::filesystem::remove(path); }
};

Magazine& TheMagazine(bool digests = false) {
  static Magazine plain(false), checked(true);
  return digests ? checked : plain;
}

// The engine's read buffer (WebKitURISchemeRequest reads 8 KiB at a time).
constexpr size_t kEngineRead = 8192;

size_t ReadLikeTheEngine(GInputStream* stream, std::array<char, kEngineRead>& buffer) {
  size_t total = 0;
  for (;;) {
    gssize got = g_input_stream_read(stream, buffer.data(), buffer.size(), nullptr, nullptr);
    if (got <= 0) return total;
    benchmark::DoNotOptimize(buffer.data());
    total += static_cast<size_t>(got);
  }
}

enum Body : int64_t {
  kMappingFresh = 0,     // memory stream over the mapping, every page touched for the first time
  kMappingReadOnce = 1,  // memory stream over the mapping, every page touched before
  kFile = 2,             // the player's answer: the stream reads the executable with pread
};

// The video asked for by 1 MiB Range requests in order, each answered and its body read as the
// engine reads it (from the file, or from the mapping when fromFile is false).
void ServeByRanges(kovi::CPayloadMovieSource& source, bool fromFile,
                   std::array<char, kEngineRead>& buffer, benchmark::State& state) {
  for (size_t first = 0; first < kVideoSize; first += kChunk) {
    kovi::SchemeRequest request{
        "kovi-player://magazine/@abs/http%3A%2F%2Fvideos%5Cclip.flv", "GET",
        "bytes=" + std::to_string(first) + "-" + std::to_string(first + kChunk - 1)};
    kovi::SchemeResponse response = source.Serve(request);
    if (response.status != 206 || response.size != kChunk || !response.file) {
      state.SkipWithError("not served");
      return;
    }
    if (!fromFile) response.file.reset();
    GInputStream* stream = kovi::NewResponseStream(response);
    if (ReadLikeTheEngine(stream, buffer) != kChunk) state.SkipWithError("short body");
    g_object_unref(stream);
  }
}

// The player as it starts: the table over a new mapping of the magazine, then 1 MiB Range
// requests in order, each answered, its body read as the engine reads it. state.range(1): the
// magazine carries digests (the first request checks the whole video first).
void ServedByRange(benchmark::State& state) {
  std::array<char, kEngineRead> buffer{};
  for (auto _ : state) {
    state.PauseTiming();
    std::optional<kovi::CPayloadTable> table(std::in_place);
    table->LoadPayloadTableFrom(TheMagazine(state.range(1) != 0).path.string());
    std::optional<kovi::CPayloadMovieSource> source(std::in_place, *table,
                                                    std::span<const uint8_t>{});
    if (state.range(0) == kMappingReadOnce)
      for (const auto& entry : table->Entries())
        for (int32_t i = 0; i < entry.size; i += 4096) benchmark::DoNotOptimize(entry.data[i]);
    state.ResumeTiming();
    ServeByRanges(*source, state.range(0) == kFile, buffer, state);
    state.PauseTiming();
    source.reset();
    table.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kVideoSize));
}

// The references: the same bytes read from the file with pread, in the engine's 8 KiB pieces
// (state.range(0) == 0) and in whole 1 MiB ranges into a 1 MiB buffer (1).
void ReadFromFile(benchmark::State& state) {
  int fd = open(TheMagazine().path.c_str(), O_RDONLY);
  const size_t piece = state.range(0) == 0 ? kEngineRead : kChunk;
  std::vector<char> buffer(piece);
  for (auto _ : state) {
    for (size_t first = 0; first < kVideoSize; first += piece) {
      ssize_t got =
          pread(fd, buffer.data(), piece, static_cast<off_t>(TheMagazine().videoOffset + first));
      if (got != static_cast<ssize_t>(piece)) state.SkipWithError("short read");
      benchmark::DoNotOptimize(buffer.data());
    }
  }
  close(fd);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kVideoSize));
}

// The player as it starts, asked for the whole video once, its body read as the engine reads it.
// state.range(0): the magazine carries digests (the video is hashed as it is read).
void ServedWhole(benchmark::State& state) {
  std::array<char, kEngineRead> buffer{};
  for (auto _ : state) {
    state.PauseTiming();
    std::optional<kovi::CPayloadTable> table(std::in_place);
    table->LoadPayloadTableFrom(TheMagazine(state.range(0) != 0).path.string());
    std::optional<kovi::CPayloadMovieSource> source(std::in_place, *table,
                                                    std::span<const uint8_t>{});
    state.ResumeTiming();
    kovi::SchemeResponse response =
        source->Serve({"kovi-player://magazine/videos/clip.flv", "GET", std::nullopt});
    if (response.status != 200 || response.size != kVideoSize || !response.file ||
        (state.range(0) != 0) != (response.bodyCheck != nullptr)) {
      state.SkipWithError("not served");
      break;
    }
    GInputStream* stream = kovi::NewResponseStream(response);
    if (ReadLikeTheEngine(stream, buffer) != kVideoSize) state.SkipWithError("short body");
    g_object_unref(stream);
    state.PauseTiming();
    source.reset();
    table.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kVideoSize));
}

// A player that has served the video before, asked for it again by 1 MiB ranges: a file found
// whole is not checked again. state.range(0): the magazine carries digests.
void ServedAgainByRange(benchmark::State& state) {
  std::array<char, kEngineRead> buffer{};
  kovi::CPayloadTable table;
  table.LoadPayloadTableFrom(TheMagazine(state.range(0) != 0).path.string());
  kovi::CPayloadMovieSource source(table, std::span<const uint8_t>{});
  source.Serve({"kovi-player://magazine/videos/clip.flv", "GET", "bytes=0-0"});
  for (auto _ : state) ServeByRanges(source, true, buffer, state);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kVideoSize));
}

BENCHMARK(ServedByRange)
    ->ArgNames({"body", "digests"})
    ->Args({kMappingFresh, 0})
    ->Args({kMappingReadOnce, 0})
    ->Args({kFile, 0})
    ->Args({kFile, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(ServedWhole)
    ->ArgName("digests")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(ServedAgainByRange)
    ->ArgName("digests")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(ReadFromFile)
    ->ArgName("whole_range")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
