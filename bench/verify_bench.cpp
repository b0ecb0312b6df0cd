// "--verify" of a 500 MiB magazine (VerifyMagazine, what the published program runs) against
// sha256sum of the same file's bytes, the page cache warm for both.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Kovirun/PayloadVerification.h"
#include "format/MagazineDigests.h"

namespace {

constexpr size_t kFiles = 50;
constexpr size_t kFileSize = 10u << 20;  // 50 files of 10 MiB: 500 MiB

// Stores the low 32 bits, lowest byte first, so 4096 becomes 00 10 00 00; higher bits are dropped,
// so sizes and offsets must stay below 4 GiB.
void StoreInt(std::string& out, size_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A stub, the files, the digest table, the directory and the trailer, as the maker writes them.
struct Magazine {
  std::filesystem::path path = std::filesystem::temp_directory_path() / "kovi-verify-bench.exe";
  size_t size = 0;
  Magazine() {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    std::string stub(4096, 'S');
    out << stub;
    std::string table, directory;
    std::vector<char> file(kFileSize);
    // Position in the file of the next byte to be written. It must advance in step with every
    // write, as the directory and trailer record it.
    size_t offset = stub.size();
    for (size_t n = 0; n < kFiles; ++n) {
      // Adding n gives each file different bytes, and so a different digest.
      for (size_t i = 0; i < file.size(); ++i) file[i] = static_cast<char>(i * 31 + n);
      out.write(file.data(), static_cast<std::streamsize>(file.size()));
      std::string name = "videos/clip" + std::to_string(n) + ".flv";
      table += kovi::DigestTableLine(name, kFileSize,
                                     kovi::platform::Sha256Of(file.data(), file.size()));
      StoreInt(directory, kFileSize);
      StoreInt(directory, offset);
      // Zero padding to 256 bytes after the two integers makes each directory entry 264 bytes
      // long.
      name.resize(256, '\0');
      directory += name;
      offset += kFileSize;
    }
    out << table;
    StoreInt(directory, table.size());
    StoreInt(directory, offset);
    std::string name(kovi::kDigestTableName);
    name.resize(256, '\0');
    directory += name;
    // Now the offset is where the directory starts, which the trailer's first field holds.
    offset += table.size();
    out << directory;
    std::string trailer;
    StoreInt(trailer, offset);
    StoreInt(trailer, 2);
    StoreInt(trailer, 0xFFFFFFFFu);
    trailer += "Zentra";
    trailer += std::string(32, '0');
    trailer += "kovi-magazine-compiler-version1.0";
    // The fields above take 12 + 6 + 32 + 33 = 83 bytes; 17 zeros fill the trailer up.
    trailer.resize(100, '\0');
    out << trailer;
    // Closing flushes the stream's buffer; before that the size on disk could be short.
    out.close();
    size = std::filesystem::file_size(path);
  }
  ~Magazine() { std::filesystem::remove(path); }
};

// Built on the first call, shared by both benchmarks and deleted from disk at exit.
Magazine& TheMagazine() {
  static Magazine magazine;
  return magazine;
}

void Verify(benchmark::State& state) {
  for (auto _ : state) {
    kovi::VerifyOutcome outcome = kovi::VerifyMagazine(TheMagazine().path.string(), "bench");
    if (outcome.exitCode != kovi::kVerifyWhole) state.SkipWithError(outcome.text.c_str());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * TheMagazine().size));
}

// The reference: sha256sum of the whole file.
void Sha256sum(benchmark::State& state) {
  const std::string command = "sha256sum '" + TheMagazine().path.string() + "'";
  for (auto _ : state) {
    FILE* pipe = popen(command.c_str(), "r");
    char line[256];
    bool answered = pipe && fgets(line, sizeof line, pipe) != nullptr;
    // pclose runs even when no line was read, so the child is always waited for.
    if (!pipe || pclose(pipe) != 0 || !answered) state.SkipWithError("sha256sum failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * TheMagazine().size));
}

BENCHMARK(Verify)->Unit(benchmark::kMillisecond)->UseRealTime();
// Wall time is needed because the hashing runs in a child process, outside this process's own CPU
// time.
BENCHMARK(Sha256sum)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
