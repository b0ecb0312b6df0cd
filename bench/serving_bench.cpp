// The player's answers to a movie's Range requests, from the mapped magazine, against reading the
// same bytes from the same file with pread. Both hand every byte to a 1 MiB buffer, as the web
// engine copies the response stream into its own memory; the page cache is warm for both.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Kovirun/PayloadMovieSource.h"
#include "Kovirun/PayloadTable.h"

namespace {

constexpr size_t kVideoSize = 100u << 20;
constexpr size_t kChunk = 1u << 20;

void StoreInt(std::string& out, int32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A magazine of one 100 MiB video behind a small stub: data, one directory entry, trailer.
struct Magazine {
  std::filesystem::path path = std::filesystem::temp_directory_path() / "kovi-serving-bench.exe";
  size_t videoOffset = 0;
  Magazine() {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    std::string stub(4096, 'S');
    out << stub;
    videoOffset = stub.size();
    std::vector<char> block(kChunk);
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 31);
    for (size_t written = 0; written < kVideoSize; written += kChunk) out.write(block.data(), kChunk);
    std::string tail;
    int32_t directory = static_cast<int32_t>(videoOffset + kVideoSize);
    StoreInt(tail, static_cast<int32_t>(kVideoSize));
    StoreInt(tail, static_cast<int32_t>(videoOffset));
    std::string name = "videos/clip.flv";
    name.resize(256, '\0');
    tail += name;
    StoreInt(tail, directory);
    tail.resize(tail.size() + 96, '\0');
    out << tail;
  }
  ~Magazine() { std::filesystem::remove(path); }
};

Magazine& TheMagazine() {
  static Magazine magazine;
  return magazine;
}

// state.range(0): 1 when the mapping has been read once before (the player serving a video the
// second time, or any later Range of it), 0 for a fresh mapping whose pages are all faulted in.
void ServedByRange(benchmark::State& state) {
  std::vector<char> buffer(kChunk);
  for (auto _ : state) {
    state.PauseTiming();
    kovi::CPayloadTable table;
    table.LoadPayloadTableFrom(TheMagazine().path.string());
    kovi::CPayloadMovieSource source(table, {});
    if (state.range(0) == 1)
      for (const auto& entry : table.Entries())
        for (int32_t i = 0; i < entry.size; i += 4096) benchmark::DoNotOptimize(entry.data[i]);
    state.ResumeTiming();
    for (size_t first = 0; first < kVideoSize; first += kChunk) {
      kovi::SchemeRequest request{"kovi-player://magazine/@abs/http%3A%2F%2Fvideos%5Cclip.flv", "GET",
                                  "bytes=" + std::to_string(first) + "-" + std::to_string(first + kChunk - 1)};
      kovi::SchemeResponse response = source.Serve(request);
      if (response.status != 206 || response.size != kChunk) state.SkipWithError("not served");
      std::memcpy(buffer.data(), response.data, response.size);
      benchmark::DoNotOptimize(buffer.data());
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kVideoSize));
}

void ReadFromFile(benchmark::State& state) {
  int fd = open(TheMagazine().path.c_str(), O_RDONLY);
  std::vector<char> buffer(kChunk);
  for (auto _ : state) {
    for (size_t first = 0; first < kVideoSize; first += kChunk) {
      ssize_t got = pread(fd, buffer.data(), kChunk, static_cast<off_t>(TheMagazine().videoOffset + first));
      if (got != static_cast<ssize_t>(kChunk)) state.SkipWithError("short read");
      benchmark::DoNotOptimize(buffer.data());
    }
  }
  close(fd);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kVideoSize));
}

BENCHMARK(ServedByRange)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ReadFromFile)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
