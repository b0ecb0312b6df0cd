// The conversion worker against the very same ffmpeg command run directly, and picture import
// against a plain `cp` of the same files. Both sides of each pair run in the same process on the
// same generated data; run with --benchmark_repetitions=7 and
// --benchmark_enable_random_interleaving=true so the machine's other load falls on both alike.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Kovibase/KoviRecords.h"
#include "Kovidesk/media/MediaImporter.h"
#include "Kovidesk/shell/MainFrameCore.h"
#include "Kovithreads/FfmpegWork.h"
#include "Kovithreads/ThreadManager.h"
#include "Kovithreads/ThreadMessages.h"
#include "TempFolder.h"
#include "fakes/RecordingFrame.h"
#include "fakes/RecordingMovie.h"
#include "fakes/ReplyQueue.h"
#include "fakes/ScriptedUi.h"
#include "platform/ChildProcess.h"

namespace fs = std::filesystem;
using namespace kovi;

namespace {

// Both the number of copies made below and the items credited per iteration, so import and cp
// report comparable rates per picture.
constexpr int kPictures = 1000;

// True only when the program ran to success within 30 minutes; a timeout counts as failure like
// any other.
bool Run(const std::vector<std::string>& argv) {
  return platform::RunProgram(argv, {.timeLimit = std::chrono::minutes(30)}).Succeeded();
}

// Generated once per process and deleted when it ends.
struct Data {
  Data() {
    clip = (folder.path() / "clip720p.avi").string();
    // 30 seconds of 1280x720 at 30 frames per second with stereo sound: a camera's clip.
    ok = Run({"ffmpeg",
              "-nostdin",
              "-loglevel",
              "error",
              "-y",
              "-f",
              "lavfi",
              "-i",
              "testsrc2=size=1280x720:rate=30:duration=30",
              "-f",
              "lavfi",
              "-i",
              "sine=frequency=440:duration=30:sample_rate=48000",
              "-ac",
              "2",
              "-c:v",
              "mpeg4",
              "-q:v",
              "4",
              "-c:a",
              "pcm_s16le",
              clip});
    // One picture is encoded once and then copied, so making the set costs one ffmpeg run rather
    // than 1000. All the files have the same bytes under different names, photo0.jpg to
    // photo999.jpg.
    std::string picture = (folder.path() / "one.jpg").string();
    ok = ok && Run({"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                    "testsrc2=size=320x240:d=1", "-frames:v", "1", "-update", "1", picture});
    fs::create_directories(folder.path() / "pictures");
    // After a failed ffmpeg run the loop does not start and the list stays empty; the benchmarks
    // test ok before they use any of it.
    for (int i = 0; ok && i < kPictures; ++i) {
      fs::path to = folder.path() / "pictures" / ("photo" + std::to_string(i) + ".jpg");
      fs::copy_file(picture, to);
      pictures.push_back(to.string());
    }
  }
  test::TempFolder folder;
  std::string clip;
  std::vector<std::string> pictures;
  bool ok = false;
};

// The local static is built on the first call, so a run filtered to the round trip alone generates
// no media. Callers ask for it before their timed loop, which keeps the generation out of the
// figures.
Data& Shared() {
  static Data data;
  return data;
}

void BM_ConvertDirect(benchmark::State& state) {
  Data& data = Shared();
  if (!data.ok) return state.SkipWithError("could not make the test media");
  // Default settings here and in the worker benchmark, so that both sides convert alike.
  threads::FfmpegSettings settings;
  std::string out = (data.folder.path() / "direct.flv").string();
  for (auto _ : state) {
    if (!Run(threads::ConvertVideoArguments(settings, data.clip, out)))
      return state.SkipWithError("ffmpeg failed");
  }
  fs::remove(out);
}

void BM_ConvertThroughWorker(benchmark::State& state) {
  Data& data = Shared();
  if (!data.ok) return state.SkipWithError("could not make the test media");
  // Declared before the worker, which keeps a reference to it: locals are destroyed in reverse
  // order, so the queue outlives the thread that posts to it.
  test::ReplyQueue replies;
  // At normal priority, like the direct run: the comparison is of the worker's own cost. The
  // maker's worker runs idle and takes only what the machine has spare.
  threads::CThreadManager worker(
      replies, std::make_unique<threads::CFfmpegMediaWork>(threads::FfmpegSettings{}, nullptr),
      threads::WorkerPriority::Normal);
  worker.CreateThread();
  CTransformTask job;
  job.m_nId = 1;
  job.m_strSource = data.clip;
  // No extension here, because the worker appends it: "worker" becomes "worker.flv", the file
  // looked for after the reply.
  job.m_strTarget = (data.folder.path() / "worker").string();
  for (auto _ : state) {
    worker.PostThreadMessage(threads::TTM_CONVERT_VIDEO, &job);
    auto reply = replies.Next(std::chrono::minutes(30));
    // A reply arrives for failed work too, so only the file shows that the conversion succeeded.
    if (!reply || !fs::exists(job.m_strTarget + ".flv")) return state.SkipWithError("no video");
  }
  // Joins the thread, after which the job is no longer read and may go out of scope.
  worker.Stop();
  // Removed so that a later repetition cannot take this run's file for its own result.
  fs::remove(job.m_strTarget + ".flv");
}

// The worker's own cost per request, without any work: queue, thread hop and reply.
class NoWork : public threads::IMediaWork {
 public:
  bool ConvertVideo(const std::string&, const std::string&, const platform::CancelSignal&,
                    const threads::WorkProgress&) override {
    return true;
  }
  bool MakeVideoPicture(const std::string&, const std::string&,
                        const platform::CancelSignal&) override {
    return true;
  }
  bool MakeFlashPicture(const std::string&, const std::string&,
                        const platform::CancelSignal&) override {
    return true;
  }
};

void BM_WorkerRoundTrip(benchmark::State& state) {
  test::ReplyQueue replies;
  threads::CThreadManager worker(replies, std::make_unique<NoWork>(),
                                 threads::WorkerPriority::Normal);
  // Started before the loop, so creating the thread is not part of the measured round trip.
  worker.CreateThread();
  CTransformTask job;
  job.m_nId = 1;
  // Neither path has to exist, since NoWork ignores its arguments.
  job.m_strSource = "/in/clip.avi";
  job.m_strTarget = "/lib/videos/clip";
  for (auto _ : state) {
    worker.PostThreadMessage(threads::TTM_CONVERT_VIDEO, &job);
    // Waiting here keeps a single request in flight, so each iteration is one full trip and the
    // same job can be posted again.
    benchmark::DoNotOptimize(replies.Next());
  }
}

void BM_ImportPictures(benchmark::State& state) {
  Data& data = Shared();
  if (!data.ok) return state.SkipWithError("could not make the test media");
  const fs::path base = data.folder.path() / "maker";
  for (auto _ : state) {
    state.PauseTiming();
    // Every iteration imports into a freshly made folder; files left from the one before could
    // change the work being timed. The setup runs with the timer paused.
    fs::remove_all(base);
    fs::create_directories(base / "SoftWareResources" / "FlashResources");
    test::ScriptedUi ui;
    test::RecordingFrame frame;
    test::RecordingMovie movie;
    // One entry holding the whole list of paths, for the single import call below.
    ui.filesToOpen.push_back(data.pictures);
    CMainFrameCore core(AppPaths(base.string()), ui, frame);
    core.AttachEditFlash(&movie);
    state.ResumeTiming();

    core.Media().ImportPictures();

    state.PauseTiming();
    // The movie must have received one variable per picture, 1000 in all; a different count marks
    // the run as failed.
    if (movie.variables.size() != data.pictures.size()) state.SkipWithError("answers missing");
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kPictures);
  fs::remove_all(base);
}

void BM_PlainCp(benchmark::State& state) {
  Data& data = Shared();
  if (!data.ok) return state.SkipWithError("could not make the test media");
  const fs::path target = data.folder.path() / "cp-target";
  // A single cp process takes all the files, so its start-up is paid once per 1000 pictures. The
  // folder goes last, as cp expects.
  std::vector<std::string> argv{"cp"};
  argv.insert(argv.end(), data.pictures.begin(), data.pictures.end());
  argv.push_back(target.string());
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(target);
    // With several sources cp needs an existing folder as its target, so it is made again after
    // the removal.
    fs::create_directories(target);
    state.ResumeTiming();
    if (!Run(argv)) state.SkipWithError("cp failed");
  }
  state.SetItemsProcessed(state.iterations() * kPictures);
  fs::remove_all(target);
}

}  // namespace

// Real time, because ffmpeg works in a child process whose CPU time the benchmark thread's own
// clock would miss. One iteration is one whole conversion.
BENCHMARK(BM_ConvertDirect)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_ConvertThroughWorker)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
// No fixed iteration count: the library picks one long enough to time so short a trip.
BENCHMARK(BM_WorkerRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();
// Every repetition is printed; min and max beside the median.
double Least(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
// Needs at least one value, since the end iterator of an empty vector cannot be dereferenced.
double Most(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }
// Each repetition covers 5 imports of 1000 pictures, 5000 items; min and max are then taken across
// the repetitions.
BENCHMARK(BM_ImportPictures)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime()
    ->ComputeStatistics("min", Least)
    ->ComputeStatistics("max", Most);
BENCHMARK(BM_PlainCp)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime()
    ->ComputeStatistics("min", Least)
    ->ComputeStatistics("max", Most);

BENCHMARK_MAIN();
