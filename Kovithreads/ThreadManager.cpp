#include "Kovithreads/ThreadManager.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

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
  }
  m_cancel.Raise();
  m_wake.notify_all();
  if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id()) m_thread.join();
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

    uint32_t reply = 0;
    // The reply is owed whatever happens in the work, so nothing it throws may end the thread.
    try {
      switch (request.message) {
        case TTM_MAKE_VIDEO_PICTURE:
          reply = WM_VIDEO_PICTURE_MADE;
          m_work->MakeVideoPicture(source, target + ".jpg", m_cancel);
          break;
        case TTM_CONVERT_VIDEO:
          reply = WM_VIDEO_CONVERTED;
          m_work->ConvertVideo(source, target + ".flv", m_cancel);
          break;
        case TTM_MAKE_FLASH_PICTURE:
          reply = WM_FLASH_PICTURE_MADE;
          m_work->MakeFlashPicture(source, target, m_cancel);
          break;
      }
    } catch (...) {
    }
    // Once stopping, the window is going away: nobody is left to read a reply.
    if (m_cancel.IsRaised()) return;
    m_window.PostReply(reply, id);
  }
}

}  // namespace kovi::threads
