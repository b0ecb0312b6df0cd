#include "Kovidesk/media/ConversionJobs.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "Kovidesk/base/AppPaths.h"
#include "Kovidesk/base/FrameServices.h"
#include "Kovidesk/base/KoviProject.h"
#include "Kovidesk/base/ModalServices.h"
#include "Kovidesk/flash/EditMovie.h"
#include "Kovidesk/flash/HostMessages.h"
#include "Kovidesk/media/MediaFiles.h"
#include "Kovithreads/FfmpegWork.h"
#include "Kovithreads/MovieRenderer.h"
#include "Kovithreads/ThreadMessages.h"
#include "language/TextMarker.h"

namespace kovi {

namespace fs = std::filesystem;

namespace {

bool FileExists(const std::string& path) {
  std::error_code error;
  return fs::is_regular_file(path, error);
}

// Takes the job with this number out of the list (the first one, should there be two) and hands
// it over, so whatever the follow-up does cannot disturb the list under our feet.
std::unique_ptr<CTransformTask> Take(CConversionJobs::JobList& jobs, CTransformTask* job) {
  auto it = std::find_if(jobs.begin(), jobs.end(), [job](const auto& j) { return j.get() == job; });
  std::unique_ptr<CTransformTask> taken = std::move(*it);
  jobs.erase(it);
  return taken;
}

CTransformTask* Find(const CConversionJobs::JobList& jobs, int32_t id) {
  for (const auto& job : jobs)
    if (job->m_nId == id) return job.get();
  return nullptr;
}

void DeleteLastToFirst(CConversionJobs::JobList& jobs) {
  while (!jobs.empty()) jobs.pop_back();
}

}  // namespace

CConversionJobs::CConversionJobs(const AppPaths& paths, IModalServices& ui, IFrameServices& frame,
                                 IEditMovie& movie, const CKoviProject& project)
    : m_paths(paths), m_ui(ui), m_frame(frame), m_movie(movie), m_project(project) {}

CConversionJobs::~CConversionJobs() {
  // The worker may be reading a job right now: it must be gone before any job is.
  if (m_pThreadManager) m_pThreadManager->Stop();
  DeleteLastToFirst(m_videoJobs);
  DeleteLastToFirst(m_pictureJobs);
  m_pThreadManager.reset();
}

std::string CConversionJobs::LibraryFolder(const char* name) const {
  return m_paths.ResourcesFolder() + name;
}

std::unique_ptr<threads::IConversionWorker> CConversionJobs::DefaultWorker(
    threads::IReplyTarget& target) {
  auto renderer = std::make_unique<threads::CProgramMovieRenderer>(
      m_paths.BaseFolder() + kRendererProgram, std::chrono::seconds(60));
  auto work =
      std::make_unique<threads::CFfmpegMediaWork>(threads::FfmpegSettings{}, std::move(renderer));
  return std::make_unique<threads::CThreadManager>(target, std::move(work));
}

bool CConversionJobs::EnsureWorker() {
  if (m_pThreadManager || m_bWorkerFailed) return !m_bWorkerFailed;
  bool started = false;
  if (m_pReplyTarget != nullptr) {
    m_pThreadManager =
        m_makeWorker ? m_makeWorker(*m_pReplyTarget) : DefaultWorker(*m_pReplyTarget);
    started = m_pThreadManager && m_pThreadManager->CreateThread();
  }
  if (!started) {
    // Made once only: the jobs that follow are still registered, but no reply will come for them.
    m_bWorkerFailed = true;
    m_ui.ShowMessage(N_("创建中间层线程失败!"), MessageIcon::Error, N_("错误"));
  }
  return started;
}

void CConversionJobs::Post(uint32_t message, CTransformTask* job) {
  if (m_pThreadManager) m_pThreadManager->PostThreadMessage(message, job);
}

void CConversionJobs::SubmitVideoImport(const std::string& path) {
  ++m_nNextJobId;
  const std::string stem = media::StemOf(path);
  const bool alreadyFlashVideo = media::EqualsIgnoringCase(media::ExtensionOf(path), "flv");
  EnsureWorker();

  auto job = std::make_unique<CTransformTask>();
  job->m_nId = m_nNextJobId;
  job->m_strSource = path;
  job->m_nState = alreadyFlashVideo ? 1 : 0;
  const std::string folder = LibraryFolder("videos");
  job->m_strTarget = folder + "/" + stem;
  CTransformTask* posted = job.get();
  m_videoJobs.push_back(std::move(job));

  // The library is made on first use, like the others.
  std::error_code ignored;
  fs::create_directory(folder, ignored);
  m_awaitingPicture.insert(posted->m_nId);
  Post(threads::TTM_MAKE_VIDEO_PICTURE, posted);
  if (alreadyFlashVideo) {
    // Nothing to convert: the library gets the file itself. A failed copy is found missing later.
    media::CopyFileReplacing(path, posted->m_strTarget + ".flv");
  } else {
    m_conversions[posted->m_nId] = -1;
    Post(threads::TTM_CONVERT_VIDEO, posted);
  }
}

std::optional<CConversionJobs::ConversionState> CConversionJobs::CurrentConversion() const {
  // Job numbers grow, and the worker takes requests in order: the first one is in flight.
  for (const auto& [jobId, permille] : m_conversions) {
    if (m_cancelled.contains(jobId)) continue;
    const CTransformTask* job = Find(m_videoJobs, jobId);
    if (job == nullptr) continue;
    ConversionState state{jobId, media::FileNameOf(job->m_strSource), permille, 0};
    for (const auto& entry : m_conversions) {
      if (entry.first > jobId && !m_cancelled.contains(entry.first)) state.waiting += 1;
    }
    return state;
  }
  return std::nullopt;
}

void CConversionJobs::OnConversionProgress(int32_t jobId, int permille) {
  auto it = m_conversions.find(jobId);
  if (it != m_conversions.end()) it->second = std::max(it->second, permille);
}

void CConversionJobs::CancelConversion(int32_t jobId) {
  if (!m_conversions.contains(jobId) || !m_cancelled.insert(jobId).second) return;
  if (m_pThreadManager) m_pThreadManager->CancelConversion(jobId);
}

void CConversionJobs::SubmitFlashPicture(const std::string& path) {
  ++m_nNextJobId;
  const std::string stem = media::StemOf(path);
  EnsureWorker();

  auto job = std::make_unique<CTransformTask>();
  job->m_nId = m_nNextJobId;
  job->m_strSource = path;
  job->m_strTarget = LibraryFolder("flash") + "/" + stem + ".jpg";
  job->m_nState = 0;
  CTransformTask* posted = job.get();
  m_pictureJobs.push_back(std::move(job));
  Post(threads::TTM_MAKE_FLASH_PICTURE, posted);
}

bool CConversionJobs::SubmitCoverPicture(const std::string& moviePath) {
  if (!FileExists(moviePath)) {
    m_ui.ShowMessage(N_("文件丢失！"));
    return false;
  }
  // Only the file name's extension is replaced: a '.' in a folder name must not move the picture.
  const std::string& magazine = m_project.m_strPath;
  if (magazine.empty()) return false;
  const size_t nameStart = magazine.rfind('/') == std::string::npos ? 0 : magazine.rfind('/') + 1;
  const size_t dot = magazine.rfind('.');
  const std::string target =
      (dot == std::string::npos || dot < nameStart ? magazine : magazine.substr(0, dot)) + ".jpg";

  ++m_nNextJobId;
  const bool running = EnsureWorker();
  auto job = std::make_unique<CTransformTask>();
  job->m_nId = m_nNextJobId;
  job->m_strSource = moviePath;
  job->m_strTarget = target;
  job->m_nState = 1;
  CTransformTask* posted = job.get();
  m_pictureJobs.push_back(std::move(job));
  Post(threads::TTM_MAKE_FLASH_PICTURE, posted);
  // Without a worker the job is kept like any other, but no picture will come of it.
  return running;
}

void CConversionJobs::OnWorkerReply(uint32_t message, int32_t jobId) {
  switch (message) {
    case threads::WM_VIDEO_CONVERTED:
      OnVideoConverted(jobId);
      break;
    case threads::WM_VIDEO_PICTURE_MADE:
      OnVideoPictureMade(jobId);
      break;
    case threads::WM_FLASH_PICTURE_MADE:
      OnFlashPictureMade(jobId);
      break;
    default:
      break;
  }
}

// A job whose conversion was given up goes once both its replies are in (the worker may still
// hold it for the picture), and nothing of it is announced.
bool CConversionJobs::DropIfGivenUp(int32_t jobId) {
  if (!m_cancelled.contains(jobId)) return false;
  if (!m_conversions.contains(jobId) && !m_awaitingPicture.contains(jobId)) {
    m_cancelled.erase(jobId);
    if (CTransformTask* job = Find(m_videoJobs, jobId)) Take(m_videoJobs, job);
  }
  return true;
}

void CConversionJobs::OnVideoConverted(int32_t jobId) {
  m_conversions.erase(jobId);
  if (!DropIfGivenUp(jobId)) OnVideoReply(jobId, false);
}

void CConversionJobs::OnVideoPictureMade(int32_t jobId) {
  m_awaitingPicture.erase(jobId);
  if (!DropIfGivenUp(jobId)) OnVideoReply(jobId, true);
}

// m_nState counts the outputs found so far (-1 once one was missing):
//   0 found -> 1; 0 missing -> -1; 1 found -> 2: announce; 1 missing -> -1;
//   -1 found -> 0; -1 missing -> delete silently.
// A video that exists beside a picture that could not be made is announced with the fallback
// picture instead of being dropped: that is the -1 -> 0 step on the video's reply, and the 1 -> -1
// step on the picture's reply when the video is already there.
void CConversionJobs::OnVideoReply(int32_t jobId, bool pictureReply) {
  CTransformTask* job = Find(m_videoJobs, jobId);
  if (job == nullptr) return;
  const std::string video = job->m_strTarget + ".flv";
  const bool found = FileExists(job->m_strTarget + (pictureReply ? ".jpg" : ".flv"));

  if (found) {
    job->m_nState += 1;
    if (job->m_nState == 2) {
      AnnounceVideo(*Take(m_videoJobs, job), true);
    } else if (job->m_nState == 0 && !pictureReply) {
      auto done = Take(m_videoJobs, job);
      AnnounceVideo(*done, FileExists(done->m_strTarget + ".jpg"));
    }
    return;
  }
  if (job->m_nState == -1) {
    Take(m_videoJobs, job);
  } else if (job->m_nState == 1 && pictureReply && FileExists(video)) {
    AnnounceVideo(*Take(m_videoJobs, job), false);
  } else {
    job->m_nState = -1;
  }
}

void CConversionJobs::AnnounceVideo(const CTransformTask& job, bool ownPicture) {
  const std::string name = media::FileNameOf(job.m_strTarget);
  const std::string picture = ownPicture ? "videos\\" + name + ".jpg" : kFallbackVideoPicture;
  m_movie.SetVariable(var::kAddFile, VideoMessage(picture, "videos\\" + name + ".flv"));
  if (m_videoJobs.empty()) m_frame.CloseNotification(kConvertingVideoTitle);
}

void CConversionJobs::OnFlashPictureMade(int32_t jobId) {
  CTransformTask* job = Find(m_pictureJobs, jobId);
  // A picture that was not made leaves its job registered and nothing is said.
  if (job == nullptr || !FileExists(job->m_strTarget)) return;
  std::unique_ptr<CTransformTask> done = Take(m_pictureJobs, job);
  if (done->m_nState == 1) {
    if (m_onCoverPicture) m_onCoverPicture(done->m_strTarget);
    return;
  }
  // The clip keeps its own name as it lies in the library, letter case and all: on this file
  // system "Clip.SWF" and "Clip.swf" are two different files.
  const std::string picture = "flash\\" + media::FileNameOf(done->m_strTarget);
  const std::string clip = "flash\\" + media::FileNameOf(done->m_strSource);
  m_movie.SetVariable(var::kAddFile, FlashClipMessage(picture, clip));
  if (m_pictureJobs.empty()) m_frame.CloseNotification(kReadingFlashTitle);
}

}  // namespace kovi
