// The main window's side of the conversion worker: it makes the jobs, hands them to the worker,
// checks the output files when the replies come back and tells the editing movie what is ready.
// Everything here runs on the user-interface thread; only the worker's own object is shared.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Kovibase/KoviRecords.h"
#include "Kovithreads/ThreadManager.h"

namespace kovi {

class IMakerContext;

class CConversionJobs {
public:
  // Makes the worker when the first job comes; the default one runs the ffmpeg work with the
  // movie renderer beside the maker.
  using WorkerFactory =
      std::function<std::unique_ptr<threads::IConversionWorker>(threads::IReplyTarget&)>;

  explicit CConversionJobs(IMakerContext& frame);
  // Stops the worker first, then deletes the jobs still registered.
  ~CConversionJobs();
  CConversionJobs(const CConversionJobs&) = delete;
  CConversionJobs& operator=(const CConversionJobs&) = delete;

  // The window's reply channel: it queues each reply to its own thread and hands it to
  // OnWorkerReply there. Set before the first job.
  void SetReplyTarget(threads::IReplyTarget* target) { m_pReplyTarget = target; }
  void SetWorkerFactory(WorkerFactory factory) { m_makeWorker = std::move(factory); }
  // Who is told when the cover picture of a release is ready (the publishing part).
  void SetCoverPictureHandler(std::function<void(const std::string&)> handler) {
    m_onCoverPicture = std::move(handler);
  }

  // One job per imported video. A ".flv" file is copied into the library here and only pictured.
  void SubmitVideoImport(const std::string& path);
  // One job per imported Flash clip: its picture in the "flash" library.
  void SubmitFlashPicture(const std::string& path);
  // The cover picture of the magazine just published, beside it. False (after telling the
  // author) when the cover movie is missing; false when no magazine has been published yet or
  // the worker could not be started, so that true means a picture is on its way.
  bool SubmitCoverPicture(const std::string& moviePath);

  // A reply from the worker, on the user-interface thread.
  void OnWorkerReply(uint32_t message, int32_t jobId);
  void OnVideoConverted(int32_t jobId);
  void OnVideoPictureMade(int32_t jobId);
  void OnFlashPictureMade(int32_t jobId);

  using JobList = std::vector<std::unique_ptr<CTransformTask>>;
  const JobList& VideoJobs() const { return m_videoJobs; }
  const JobList& PictureJobs() const { return m_pictureJobs; }
  int32_t LastJobId() const { return m_nNextJobId; }

  // The picture announced for a video whose own picture could not be made.
  static constexpr const char* kFallbackVideoPicture = "videos\\kovivideo.jpg";
  // The helper program, in the base folder, that renders a movie's first frame to a JPEG.
  static constexpr const char* kRendererProgram = "KoviRender";

private:
  bool EnsureWorker();
  void Post(uint32_t message, CTransformTask* job);
  void OnVideoReply(int32_t jobId, bool pictureReply);
  void AnnounceVideo(const CTransformTask& job, bool ownPicture);
  std::unique_ptr<threads::IConversionWorker> DefaultWorker(threads::IReplyTarget& target);
  std::string LibraryFolder(const char* name) const;

  IMakerContext& m_frame;
  std::function<void(const std::string&)> m_onCoverPicture;
  threads::IReplyTarget* m_pReplyTarget = nullptr;
  WorkerFactory m_makeWorker;
  std::unique_ptr<threads::IConversionWorker> m_pThreadManager;
  bool m_bWorkerFailed = false;
  JobList m_videoJobs;
  JobList m_pictureJobs;
  int32_t m_nNextJobId = 0;
};

}  // namespace kovi
