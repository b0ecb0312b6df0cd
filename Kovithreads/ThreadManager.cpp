#include "Kovithreads/ThreadManager.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <system_error>

#include "Kovibase/KoviRecords.h"
#include "Kovithreads/ThreadMessages.h"

namespace kovi::threads {

CThreadManager::CThreadManager(IReplyTarget& window, std::unique_ptr<IMediaWork> work,
                               WorkerPriority priority)
    : m_window(window), m_work(std::move(work)), m_priority(priority) {}

CThreadManager::~CThreadManager() { Stop(); }

bool CThreadManager::CreateThread() {
  std::unique_lock lock(m_mutex);
  if (m_thread.joinable()) return true;
  if (m_stopping) return false;
  try {
    m_thread = std::thread([this] { Run(); });
  } catch (const std::system_error&) {
    return false;
  }
  // Like a thread made suspended, lowered, then resumed: no request runs at the caller's priority.
  m_wake.wait(lock, [this] { return m_applied != AppliedPriority::NotStarted; });
  return true;
}

bool CThreadManager::PostThreadMessage(uint32_t message, CTransformTask* job) {
  if (job == nullptr) return false;
  if (message != TTM_CONVERT_VIDEO && message != TTM_MAKE_VIDEO_PICTURE &&
      message != TTM_MAKE_FLASH_PICTURE)
    return false;
  {
    std::lock_guard lock(m_mutex);
    if (m_stopping) return false;
    m_queue.push_back({message, job});
  }
  m_wake.notify_all();
  return true;
}

void CThreadManager::Stop() {
  {
    std::lock_guard lock(m_mutex);
    m_stopping = true;
    m_queue.clear();
    if (m_inFlight != nullptr) m_inFlight->Raise();
  }
  m_wake.notify_all();
  if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id()) m_thread.join();
}

void CThreadManager::CancelConversion(int32_t jobId) {
  bool dropped = false;
  {
    std::lock_guard lock(m_mutex);
    if (m_stopping) return;
    for (auto it = m_queue.begin(); it != m_queue.end(); ++it) {
      if (it->message == TTM_CONVERT_VIDEO && it->job->m_nId == jobId) {
        m_queue.erase(it);
        dropped = true;
        break;
      }
    }
    if (!dropped && m_inFlight != nullptr && m_inFlightMessage == TTM_CONVERT_VIDEO &&
        m_inFlightId == jobId) {
      m_inFlight->Raise();  // the work ends failed and is answered as usual
    }
  }
  // A request taken off the queue is still owed its answer.
  if (dropped) m_window.PostReply(WM_VIDEO_CONVERTED, jobId);
}

AppliedPriority CThreadManager::Priority() const {
  std::lock_guard lock(m_mutex);
  return m_applied;
}

void CThreadManager::LowerPriority() {
  AppliedPriority applied = AppliedPriority::Unchanged;
  if (m_priority == WorkerPriority::Idle) {
    // Programs the worker starts inherit this, so the conversions themselves run idle too.
    sched_param none{};
    none.sched_priority = 0;
    if (pthread_setschedparam(pthread_self(), SCHED_IDLE, &none) == 0) {
      applied = AppliedPriority::SchedIdle;
    } else if (setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19) == 0) {
      applied = AppliedPriority::Nice19;
    }
  }
  {
    std::lock_guard lock(m_mutex);
    m_applied = applied;
  }
  m_wake.notify_all();
}

void CThreadManager::Run() {
  LowerPriority();
  for (;;) {
    Request request{};
    {
      std::unique_lock lock(m_mutex);
      m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
      if (m_stopping) return;
      request = m_queue.front();
      m_queue.pop_front();
    }
    // Everything needed is copied here; the job is not read again, so the main window may delete
    // it as soon as the reply below has reached it.
    const int32_t id = request.job->m_nId;
    const std::string source = request.job->m_strSource;
    const std::string target = request.job->m_strTarget;
    request.job = nullptr;

    platform::CancelSignal cancel;
    {
      std::lock_guard lock(m_mutex);
      if (m_stopping) return;
      m_inFlight = &cancel;
      m_inFlightMessage = request.message;
      m_inFlightId = id;
    }
    // Progress goes to the window a few times a second at most, and only when it moved.
    int lastPermille = -1;
    auto lastSent = std::chrono::steady_clock::time_point{};
    WorkProgress progress = [&](double fraction) {
      const int permille = static_cast<int>(fraction * 1000);
      const auto now = std::chrono::steady_clock::now();
      if (permille <= lastPermille ||
          (permille < 1000 && now - lastSent < std::chrono::milliseconds(200)))
        return;
      lastPermille = permille;
      lastSent = now;
      m_window.PostProgress(id, permille);
    };

    uint32_t reply = 0;
    // The reply is owed whatever happens in the work, so nothing it throws may end the thread.
    try {
      switch (request.message) {
        case TTM_MAKE_VIDEO_PICTURE:
          reply = WM_VIDEO_PICTURE_MADE;
          m_work->MakeVideoPicture(source, target + ".jpg", cancel);
          break;
        case TTM_CONVERT_VIDEO:
          reply = WM_VIDEO_CONVERTED;
          m_work->ConvertVideo(source, target + ".flv", cancel, progress);
          break;
        case TTM_MAKE_FLASH_PICTURE:
          reply = WM_FLASH_PICTURE_MADE;
          m_work->MakeFlashPicture(source, target, cancel);
          break;
      }
    } catch (...) {
    }
    {
      std::lock_guard lock(m_mutex);
      m_inFlight = nullptr;
      // Once stopping, the window is going away: nobody is left to read a reply.
      if (m_stopping) return;
    }
    m_window.PostReply(reply, id);
  }
}

}  // namespace kovi::threads
