// The main window's side of the conversion worker: it makes the jobs, hands them to the worker,
// checks the output files when the replies come back and tells the editing movie what is ready.
// Everything here runs on the user-interface thread; only the worker's own object is shared.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Kovibase/KoviRecords.h"
#include "Kovithreads/ThreadManager.h"
#include "language/TextMarker.h"

namespace kovi {

// The notifications of the imports that wait for the worker; each goes once its last job is
// answered.
inline constexpr const char* kConvertingVideoTitle = N_("开始转换视频文件");
inline constexpr const char* kReadingFlashTitle = N_("开始获取FLASH文件信息");

class AppPaths;
class CKoviProject;
class IEditMovie;
class IFrameServices;
class IModalServices;

class CConversionJobs {
 public:
  // Makes the worker when the first job comes; the default one runs the ffmpeg work with the
  // movie renderer beside the maker.
  using WorkerFactory =
      std::function<std::unique_ptr<threads::IConversionWorker>(threads::IReplyTarget&)>;

  CConversionJobs(const AppPaths& paths, IModalServices& ui, IFrameServices& frame,
                  IEditMovie& movie, const CKoviProject& project);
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

  // The video conversion the worker is on (the oldest not yet answered), for the window that
  // shows it; nothing when none is left.
  struct ConversionState {
    int32_t jobId = 0;
    std::string name;    // the file being converted, without its folder
    int permille = -1;   // how far, in thousandths; -1 before the first report
    size_t waiting = 0;  // further conversions queued behind it
  };
  std::optional<ConversionState> CurrentConversion() const;
  // How far a conversion is, as the worker reported it.
  void OnConversionProgress(int32_t jobId, int permille);
  // The author gives up converting this video: nothing of it reaches the page, and its picture
  // is not announced either. The worker answers as for a failed conversion.
  void CancelConversion(int32_t jobId);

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
  bool DropIfGivenUp(int32_t jobId);
  void AnnounceVideo(const CTransformTask& job, bool ownPicture);
  std::unique_ptr<threads::IConversionWorker> DefaultWorker(threads::IReplyTarget& target);
  std::string LibraryFolder(const char* name) const;

  const AppPaths& m_paths;
  IModalServices& m_ui;
  IFrameServices& m_frame;
  IEditMovie& m_movie;
  const CKoviProject& m_project;  // its published magazine gets the cover picture
  std::function<void(const std::string&)> m_onCoverPicture;
  threads::IReplyTarget* m_pReplyTarget = nullptr;
  WorkerFactory m_makeWorker;
  std::unique_ptr<threads::IConversionWorker> m_pThreadManager;
  bool m_bWorkerFailed = false;
  JobList m_videoJobs;
  std::map<int32_t, int> m_conversions;  // conversions asked and not yet answered: job, permille
  std::set<int32_t> m_cancelled;         // conversions the author gave up, until their job goes
  std::set<int32_t> m_awaitingPicture;   // video jobs whose picture is not yet answered
  JobList m_pictureJobs;
  int32_t m_nNextJobId = 0;
};

}  // namespace kovi
