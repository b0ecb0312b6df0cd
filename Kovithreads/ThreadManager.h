// The conversion worker: one thread at the lowest scheduling priority that takes requests in the
// order they were posted, does each one and always answers it, also when the work failed.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "Kovithreads/MediaWork.h"
#include "platform/ChildProcess.h"

namespace kovi {
class CTransformTask;
}

namespace kovi::threads {

// Where replies go. Called on the worker thread: an implementation hands the reply to its own
// thread (the main window queues it to the user-interface thread) and returns at once.
class IReplyTarget {
 public:
  virtual ~IReplyTarget() = default;
  virtual void PostReply(uint32_t message, int32_t jobId) = 0;
  // How far a video's conversion is, in thousandths; called a few times a second at most.
  virtual void PostProgress(int32_t /*jobId*/, int /*permille*/) {}
};

// What the maker needs of a worker; CThreadManager is the real one.
class IConversionWorker {
 public:
  virtual ~IConversionWorker() = default;
  // Starts the thread, already lowered when this returns; false when it could not be made.
  virtual bool CreateThread() = 0;
  // Queues one request (a TTM_ number and the job). False for an unknown number or once stopped.
  // The job must stay alive until its last reply has been posted, or until Stop returns.
  virtual bool PostThreadMessage(uint32_t message, CTransformTask* job) = 0;
  // Ends the work in flight, drops what is queued and joins the thread. No reply is posted and no
  // job is read after it returns.
  virtual void Stop() = 0;
  // Gives up the video conversion of this job: taken off the queue, or stopped while it runs.
  // It is answered as a failed conversion. Other work of the job is left alone.
  virtual void CancelConversion(int32_t jobId) = 0;
};

enum class WorkerPriority {
  Idle,    // SCHED_IDLE, or nice 19 where that is refused: the worker takes only spare time
  Normal,  // as the caller's threads (benchmarks compare like with like)
};

// What the worker thread got when it lowered itself.
enum class AppliedPriority { NotStarted, SchedIdle, Nice19, Unchanged };

class CThreadManager final : public IConversionWorker {
 public:
  CThreadManager(IReplyTarget& window, std::unique_ptr<IMediaWork> work,
                 WorkerPriority priority = WorkerPriority::Idle);
  ~CThreadManager() override;
  CThreadManager(const CThreadManager&) = delete;
  CThreadManager& operator=(const CThreadManager&) = delete;

  bool CreateThread() override;
  bool PostThreadMessage(uint32_t message, CTransformTask* job) override;
  void Stop() override;
  void CancelConversion(int32_t jobId) override;

  // What the thread got; set before CreateThread returns.
  AppliedPriority Priority() const;

 private:
  struct Request {
    uint32_t message;
    CTransformTask* job;
  };

  void Run();
  void LowerPriority();

  IReplyTarget& m_window;
  std::unique_ptr<IMediaWork> m_work;
  const WorkerPriority m_priority;

  mutable std::mutex m_mutex;
  std::condition_variable m_wake;
  std::deque<Request> m_queue;
  bool m_stopping = false;
  // The work in flight, which Stop and CancelConversion cut short.
  platform::CancelSignal* m_inFlight = nullptr;
  uint32_t m_inFlightMessage = 0;
  int32_t m_inFlightId = 0;
  AppliedPriority m_applied = AppliedPriority::NotStarted;
  std::thread m_thread;
};

}  // namespace kovi::threads
