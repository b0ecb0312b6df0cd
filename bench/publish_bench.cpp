// Publishing and the player's table, each against a reference measured in the same run:
//  - publishing a 500 MiB magazine of 2,000 files against `cat` of the stub and the same files
//    into one output;
//  - building the player's table of a 10,000-entry file, and answering one request (lookup and
//    copy) against a memcpy of the same bytes.
// Generated data lives in a temporary folder that is removed at the end.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "Kovidesk/base/KoviProject.h"
#include "Kovidesk/project/FolderOps.h"
#include "Kovidesk/project/ProjectDescription.h"
#include "Kovidesk/publish/MagazineWriter.h"
#include "Kovidesk/publish/ReleaseFlow.h"
#include "Kovidesk/publish/ReleaseTrailer.h"
#include "Kovidesk/shell/MainFrameCore.h"
#include "Kovidesk/shell/UnattendedServices.h"
#include "Kovirun/PayloadTable.h"
#include "format/MagazineFormat.h"

extern char** environ;
namespace fs = std::filesystem;
using namespace kovi;

namespace {

constexpr int kFiles = 2000;
constexpr size_t kFileSize = 256 * 1024;  // 2,000 x 256 KiB = 500 MiB
const char* kLibraries[] = {"pictureLib", "videos", "flash"};

struct Magazine {
  fs::path root;    // temporary folder
  fs::path base;    // a maker's base folder
  fs::path staged;  // the files as staged for a release (what is appended)
  fs::path stub;
  std::vector<std::string> catArgs;  // cat, the stub and the files in walk order
  std::string description;
  uint64_t bytes = 0;
};

bool g_generated = false;

Magazine& Data() {
  static Magazine m = [] {
    g_generated = true;
    Magazine m;
    std::string pattern = (fs::temp_directory_path() / "kovi-bench-XXXXXX").string();
    m.root = mkdtemp(pattern.data());
    m.base = m.root / "base";
    fs::path resources = m.base / "SoftWareResources/FlashResources";
    m.stub = resources / "Kovirun/Kovirun.exe";
    m.staged = m.root / "MakeData";
    fs::create_directories(m.stub.parent_path());
    std::string stub(300 * 1024, 'S');
    stub.append(100, '\0');
    std::ofstream(m.stub, std::ios::binary)
        .write(stub.data(), static_cast<std::streamsize>(stub.size()));

    std::mt19937_64 random(7);
    std::vector<uint64_t> block(kFileSize / 8);
    m.description = "<kovi><pages><page letfBg=\"\" rightBg=\"\" musicBg=\"\">";
    for (int i = 0; i < kFiles; ++i) {
      for (auto& word : block) word = random();
      std::string library = kLibraries[i % 3];
      std::string name = "f" + std::to_string(i) + ".bin";
      for (const fs::path& folder : {resources / library, m.staged / library}) {
        fs::create_directories(folder);
        std::ofstream(folder / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(block.data()), kFileSize);
      }
      m.description += "<element elementType=\"picture\"><commonAttribute name=\"" + library +
                       "\\" + name + "\"/></element>";
      m.bytes += kFileSize;
    }
    m.description += "</page></pages></kovi>";
    m.catArgs = {"cat", m.stub.string()};
    for (const auto& entry : fs::recursive_directory_iterator(m.staged))
      if (entry.is_regular_file()) m.catArgs.push_back(entry.path().string());
    return m;
  }();
  return m;
}

void RemoveOutput(const fs::path& output) {
  std::error_code ignored;
  fs::remove(output, ignored);
}

void BM_CatStubAndFiles(benchmark::State& state) {
  Magazine& m = Data();
  fs::path output = m.root / "cat.out";
  std::vector<char*> argv;
  for (auto& arg : m.catArgs) argv.push_back(arg.data());
  argv.push_back(nullptr);
  for (auto _ : state) {
    state.PauseTiming();
    RemoveOutput(output);
    state.ResumeTiming();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    pid_t pid;
    if (posix_spawnp(&pid, "cat", &actions, nullptr, argv.data(), environ) != 0)
      state.SkipWithError("cat");
    int status = 0;
    waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * m.bytes));
  RemoveOutput(output);
}

// What cat does, done by the release: the stub, then the staged files, directory and trailer.
void BM_WriteMagazine(benchmark::State& state) {
  Magazine& m = Data();
  fs::path output = m.root / "magazine.exe";
  for (auto _ : state) {
    state.PauseTiming();
    RemoveOutput(output);
    state.ResumeTiming();
    CKoviProject project;
    project.m_strPayloadRoot = m.staged.string();
    if (!CopyWholeFile(m.stub.string(), output.string()) ||
        !AppendPayload(project, output.string(), m.staged.string()).Ok())
      state.SkipWithError("release failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * m.bytes));
  RemoveOutput(output);
}

// The whole release from the description: staging every medium, writing, removing the staging.
void BM_BuildRelease(benchmark::State& state) {
  Magazine& m = Data();
  CUnattendedServices quiet;
  CMainFrameCore core(AppPaths(m.base.string()), quiet, quiet);
  fs::path output = m.root / "release.exe";
  for (auto _ : state) {
    state.PauseTiming();
    RemoveOutput(output);
    core.Project().m_strPath = output.string();
    core.Project().m_strDescription = m.description;
    state.ResumeTiming();
    if (!core.Release().BuildReleaseQuietly(core.Project()).Ok())
      state.SkipWithError("release failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * m.bytes));
  RemoveOutput(output);
}

// The part of the whole release that cat does not do: staging every medium and removing the
// staging folder again.
void BM_StageAndRemove(benchmark::State& state) {
  Magazine& m = Data();
  AppPaths paths(m.base.string());
  for (auto _ : state) {
    benchmark::DoNotOptimize(CollectResources(paths, m.description));
    DeleteFolder(paths.StagingFolder());
  }
  state.SetItemsProcessed(state.iterations() * kFiles);
}

// A published file in memory: a 4 KiB stub, `count` files, directory and trailer. The last file
// has lastSize bytes, the others small ones.
std::vector<uint8_t> MakeImage(int count, size_t smallSize, size_t lastSize) {
  std::vector<uint8_t> image(4096, 'S');
  std::vector<DirectoryEntry> entries;
  for (int i = 0; i < count; ++i) {
    size_t size = i + 1 == count ? lastSize : smallSize;
    char name[64];
    std::snprintf(name, sizeof name, "%s/p%05d.jpg", kLibraries[i % 3], i);
    entries.push_back(
        MakeDirectoryEntry(static_cast<int32_t>(size), static_cast<int32_t>(image.size()), name));
    image.resize(image.size() + size, static_cast<uint8_t>(i));
  }
  int32_t directory = static_cast<int32_t>(image.size());
  for (const auto& entry : entries) {
    auto bytes = EncodeDirectoryEntry(entry);
    image.insert(image.end(), bytes.begin(), bytes.end());
  }
  auto trailer = BuildTrailer(directory, platform::Guid{});
  image.insert(image.end(), trailer.begin(), trailer.end());
  return image;
}

void BM_BuildPayloadTable(benchmark::State& state) {
  std::vector<uint8_t> image = MakeImage(static_cast<int>(state.range(0)), 1024, 1024);
  for (auto _ : state) {
    CPayloadTable table;
    table.LoadPayloadTableFromView(image.data(), static_cast<int64_t>(image.size()));
    benchmark::DoNotOptimize(table.Entries().data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// One request for the last of 10,000 entries, answered by copying its bytes out, by either rule.
enum class RequestKind { Relative, Absolute };

template <RequestKind kind>
void BM_RequestLookupAndCopy(benchmark::State& state) {
  const size_t size = static_cast<size_t>(state.range(0));
  std::vector<uint8_t> image = MakeImage(10000, 16, size);
  CPayloadTable table;
  table.LoadPayloadTableFromView(image.data(), static_cast<int64_t>(image.size()));
  std::vector<uint8_t> out(size);
  char request[64];
  if constexpr (kind == RequestKind::Relative) {
    std::snprintf(request, sizeof request, "%s/P%05d.JPG", kLibraries[9999 % 3], 9999);
  } else {
    std::snprintf(request, sizeof request, "http://%s\\p%05d.jpg", kLibraries[9999 % 3], 9999);
  }
  auto copy = [&](const uint8_t* data, int32_t length) {
    std::memcpy(out.data(), data, static_cast<size_t>(length));
  };
  for (auto _ : state) {
    int found = kind == RequestKind::Relative ? table.AnswerRelative(request, copy)
                                              : table.AnswerAbsolute(request, copy);
    if (found != 1) state.SkipWithError("not found");
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}

// The reference: the same bytes copied from the same place.
void BM_MemcpyReference(benchmark::State& state) {
  const size_t size = static_cast<size_t>(state.range(0));
  std::vector<uint8_t> image = MakeImage(10000, 16, size);
  std::vector<uint8_t> out(size);
  const uint8_t* from = image.data() + image.size() - 100 - 10000 * 264 - size;
  for (auto _ : state) {
    std::memcpy(out.data(), from, size);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}

BENCHMARK(BM_BuildPayloadTable)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemcpyReference)->Arg(4 << 10)->Arg(64 << 10)->Arg(1 << 20);
BENCHMARK(BM_RequestLookupAndCopy<RequestKind::Relative>)
    ->Name("BM_RequestLookupAndCopy")
    ->Arg(4 << 10)
    ->Arg(64 << 10)
    ->Arg(1 << 20);
BENCHMARK(BM_RequestLookupAndCopy<RequestKind::Absolute>)
    ->Name("BM_AbsoluteRequestLookupAndCopy")
    ->Arg(4 << 10)
    ->Arg(64 << 10)
    ->Arg(1 << 20);

// The large runs, each round printed with min / median / max over the rounds.
void RegisterLargeRuns(int rounds) {
  auto minimum = [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); };
  auto maximum = [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); };
  for (auto [name, run] : {std::pair{"BM_CatStubAndFiles", &BM_CatStubAndFiles},
                           std::pair{"BM_WriteMagazine", &BM_WriteMagazine},
                           std::pair{"BM_BuildRelease", &BM_BuildRelease},
                           std::pair{"BM_StageAndRemove", &BM_StageAndRemove}}) {
    benchmark::RegisterBenchmark(name, run)
        ->Iterations(1)
        ->Repetitions(rounds)
        ->ComputeStatistics("min", minimum)
        ->ComputeStatistics("max", maximum)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
}

}  // namespace

// publish_bench [--rounds=N] [benchmark flags]: N rounds of the large runs (5 when not given).
// Run with --benchmark_enable_random_interleaving=true so that the rounds of the large runs
// take turns and neither side always meets a warmer cache.
int main(int argc, char** argv) {
  int rounds = 5;
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--rounds=", 9) == 0)
      rounds = std::max(1, std::atoi(argv[i] + 9));
    else
      args.push_back(argv[i]);
  }
  int count = static_cast<int>(args.size());
  RegisterLargeRuns(rounds);
  benchmark::Initialize(&count, args.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ignored;
  if (g_generated) fs::remove_all(Data().root, ignored);
  return 0;
}
