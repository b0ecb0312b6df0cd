#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <stdexcept>

#include "Kovibase/KoviRecords.h"
#include "Kovithreads/ThreadManager.h"
#include "Kovithreads/ThreadMessages.h"
#include "fakes/ReplyQueue.h"

using namespace kovi::threads;
using kovi::CTransformTask;
using kovi::test::ReplyQueue;
using Reply = ReplyQueue::Reply;
using namespace std::chrono_literals;

namespace {

// Work that records what it was asked, on which scheduling policy, and answers from a script.
class ScriptedWork : public IMediaWork {
 public:
  bool ConvertVideo(const std::string& s, const std::string& t,
                    const kovi::platform::CancelSignal& c, const WorkProgress& progress) override {
    if (progress)
      for (double f : progressSteps) progress(f);
    return Do("convert " + s + " -> " + t, c);
  }
  bool MakeVideoPicture(const std::string& s, const std::string& t,
                        const kovi::platform::CancelSignal& c) override {
    return Do("picture " + s + " -> " + t, c);
  }
  bool MakeFlashPicture(const std::string& s, const std::string& t,
                        const kovi::platform::CancelSignal& c) override {
    return Do("flash " + s + " -> " + t, c);
  }

  std::vector<std::string> Calls() {
    std::lock_guard lock(m_mutex);
    return m_calls;
  }

  std::atomic<int> policySeen{-1};
  std::atomic<bool> fail{false};
  std::atomic<bool> throwInstead{false};
  std::atomic<bool> blockUntilCancelled{false};
  std::atomic<bool> started{false};
  std::vector<double> progressSteps;  // reported by every conversion before its work

 private:
  bool Do(const std::string& call, const kovi::platform::CancelSignal& cancel) {
    policySeen = sched_getscheduler(0);
    {
      std::lock_guard lock(m_mutex);
      m_calls.push_back(call);
    }
    started = true;
    if (blockUntilCancelled) {
      while (!cancel.IsRaised()) std::this_thread::sleep_for(1ms);
      return false;
    }
    if (throwInstead) throw std::runtime_error("work failed");
    return !fail;
  }
  std::mutex m_mutex;
  std::vector<std::string> m_calls;
};

std::unique_ptr<CTransformTask> Job(int id, const std::string& source, const std::string& target) {
  auto job = std::make_unique<CTransformTask>();
  job->m_nId = id;
  job->m_strSource = source;
  job->m_strTarget = target;
  return job;
}

}  // namespace

TEST(ThreadManagerTest, AnswersEveryRequestInOrderWithTheJobNumber) {
  ReplyQueue replies;
  auto work = std::make_unique<ScriptedWork>();
  ScriptedWork& seen = *work;
  CThreadManager worker(replies, std::move(work));
  ASSERT_TRUE(worker.CreateThread());
  EXPECT_TRUE(worker.CreateThread());  // made once; asking again changes nothing

  auto video = Job(7, "/in/clip.avi", "/lib/videos/clip");
  auto clip = Job(8, "/in/a.swf", "/lib/flash/a.jpg");
  ASSERT_TRUE(worker.PostThreadMessage(TTM_MAKE_VIDEO_PICTURE, video.get()));
  ASSERT_TRUE(worker.PostThreadMessage(TTM_CONVERT_VIDEO, video.get()));
  ASSERT_TRUE(worker.PostThreadMessage(TTM_MAKE_FLASH_PICTURE, clip.get()));

  // Each job is deleted the moment its last reply arrives, as the main window does; the worker
  // must not read it after that (the sanitizer builds catch it if it does).
  EXPECT_EQ(replies.Next(), (Reply{WM_VIDEO_PICTURE_MADE, 7}));
  EXPECT_EQ(replies.Next(), (Reply{WM_VIDEO_CONVERTED, 7}));
  video.reset();
  EXPECT_EQ(replies.Next(), (Reply{WM_FLASH_PICTURE_MADE, 8}));
  clip.reset();
  EXPECT_EQ(seen.Calls(), (std::vector<std::string>{"picture /in/clip.avi -> /lib/videos/clip.jpg",
                                                    "convert /in/clip.avi -> /lib/videos/clip.flv",
                                                    "flash /in/a.swf -> /lib/flash/a.jpg"}));
}

TEST(ThreadManagerTest, FailedWorkIsAnsweredAllTheSame) {
  ReplyQueue replies;
  auto work = std::make_unique<ScriptedWork>();
  ScriptedWork& seen = *work;
  CThreadManager worker(replies, std::move(work));
  ASSERT_TRUE(worker.CreateThread());
  auto job = Job(3, "/in/broken.avi", "/lib/videos/broken");

  seen.fail = true;
  worker.PostThreadMessage(TTM_MAKE_VIDEO_PICTURE, job.get());
  EXPECT_EQ(replies.Next(), (Reply{WM_VIDEO_PICTURE_MADE, 3}));
  seen.fail = false;
  seen.throwInstead = true;
  worker.PostThreadMessage(TTM_CONVERT_VIDEO, job.get());
  EXPECT_EQ(replies.Next(), (Reply{WM_VIDEO_CONVERTED, 3}));
  // The thread survived the exception and still works.
  seen.throwInstead = false;
  worker.PostThreadMessage(TTM_MAKE_FLASH_PICTURE, job.get());
  EXPECT_EQ(replies.Next(), (Reply{WM_FLASH_PICTURE_MADE, 3}));
}

TEST(ThreadManagerTest, RefusesUnknownRequestsAndRequestsAfterStop) {
  ReplyQueue replies;
  CThreadManager worker(replies, std::make_unique<ScriptedWork>());
  ASSERT_TRUE(worker.CreateThread());
  auto job = Job(1, "/in/a.avi", "/lib/videos/a");
  EXPECT_FALSE(worker.PostThreadMessage(WM_VIDEO_CONVERTED, job.get()));  // a reply, not a request
  EXPECT_FALSE(worker.PostThreadMessage(0, job.get()));
  EXPECT_FALSE(worker.PostThreadMessage(TTM_CONVERT_VIDEO, nullptr));
  worker.Stop();
  EXPECT_FALSE(worker.PostThreadMessage(TTM_CONVERT_VIDEO, job.get()));
  EXPECT_FALSE(worker.CreateThread());
  EXPECT_EQ(replies.Pending(), 0u);  // the worker has ended: a reply it made would be queued
}

namespace {
// The scheduling policy field of /proc/self/stat as a program sees it.
int PolicyOfAChildProgram() {
  kovi::platform::ProgramRun run = kovi::platform::RunProgram({"cat", "/proc/self/stat"});
  std::string text = run.output;
  // Fields after the parenthesised command name; the policy is field 41.
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  for (int i = 3; i <= 41 && (fields >> field); ++i) {
  }
  return std::stoi(field);
}

class ChildPolicyWork : public ScriptedWork {
 public:
  bool ConvertVideo(const std::string&, const std::string&, const kovi::platform::CancelSignal&,
                    const WorkProgress&) override {
    childPolicy = PolicyOfAChildProgram();
    return true;
  }
  std::atomic<int> childPolicy{-1};
};
}  // namespace

TEST(ThreadManagerTest, WorkRunsAtIdlePriorityAndSoDoTheProgramsItStarts) {
  ReplyQueue replies;
  auto work = std::make_unique<ChildPolicyWork>();
  ChildPolicyWork& seen = *work;
  CThreadManager worker(replies, std::move(work));
  EXPECT_EQ(worker.Priority(), AppliedPriority::NotStarted);
  ASSERT_TRUE(worker.CreateThread());
  ASSERT_EQ(worker.Priority(), AppliedPriority::SchedIdle);
  auto job = Job(1, "/in/a.avi", "/lib/videos/a");
  worker.PostThreadMessage(TTM_MAKE_VIDEO_PICTURE, job.get());
  worker.PostThreadMessage(TTM_CONVERT_VIDEO, job.get());
  ASSERT_TRUE(replies.Next().has_value());
  ASSERT_TRUE(replies.Next().has_value());
  EXPECT_EQ(seen.policySeen, SCHED_IDLE);
  EXPECT_EQ(seen.childPolicy, SCHED_IDLE);
  // The caller's own thread kept its priority.
  EXPECT_NE(sched_getscheduler(0), SCHED_IDLE);
}

TEST(ThreadManagerTest, StopEndsTheWorkInFlightDropsTheRestAndPostsNothingMore) {
  ReplyQueue replies;
  auto work = std::make_unique<ScriptedWork>();
  ScriptedWork& seen = *work;
  seen.blockUntilCancelled = true;
  auto worker = std::make_unique<CThreadManager>(replies, std::move(work));
  ASSERT_TRUE(worker->CreateThread());

  std::vector<std::unique_ptr<CTransformTask>> jobs;
  for (int id = 1; id <= 5; ++id) {
    jobs.push_back(Job(id, "/in/" + std::to_string(id) + ".avi", "/lib/videos/x"));
    worker->PostThreadMessage(TTM_MAKE_VIDEO_PICTURE, jobs.back().get());
    worker->PostThreadMessage(TTM_CONVERT_VIDEO, jobs.back().get());
  }
  while (!seen.started) std::this_thread::sleep_for(1ms);
  worker->Stop();
  // The worker is finished with every job: they can go, and nothing arrives afterwards.
  jobs.clear();
  EXPECT_EQ(seen.Calls().size(), 1u);
  worker.reset();
  EXPECT_EQ(replies.Pending(), 0u);
}

// A conversion given up is taken off the queue or stopped in flight, and answered either way as
// a failed one; the job's other work is left alone. Progress reaches the window in order and
// sparingly, the end always.
TEST(ThreadManagerTest, ConversionsCanBeGivenUpAndReportTheirProgress) {
  ReplyQueue replies;
  auto work = std::make_unique<ScriptedWork>();
  ScriptedWork& seen = *work;
  seen.blockUntilCancelled = true;
  seen.progressSteps = {0.1, 0.5, 0.5, 1.0};
  CThreadManager worker(replies, std::move(work));
  ASSERT_TRUE(worker.CreateThread());
  auto running = Job(1, "/in/1.avi", "/lib/videos/one");
  auto queued = Job(2, "/in/2.avi", "/lib/videos/two");
  auto other = Job(3, "/in/3.avi", "/lib/videos/three");
  worker.PostThreadMessage(TTM_CONVERT_VIDEO, running.get());
  worker.PostThreadMessage(TTM_CONVERT_VIDEO, queued.get());
  worker.PostThreadMessage(TTM_MAKE_VIDEO_PICTURE, other.get());
  while (!seen.started) std::this_thread::sleep_for(1ms);
  seen.blockUntilCancelled = false;  // the work in flight keeps waiting; what follows does not

  worker.CancelConversion(3);  // a picture is not a conversion: nothing happens
  worker.CancelConversion(2);
  EXPECT_EQ(replies.Next(), (Reply{WM_VIDEO_CONVERTED, 2}));
  worker.CancelConversion(1);
  EXPECT_EQ(replies.Next(), (Reply{WM_VIDEO_CONVERTED, 1}));
  EXPECT_EQ(replies.Next(), (Reply{WM_VIDEO_PICTURE_MADE, 3}));
  EXPECT_EQ(seen.Calls(), (std::vector<std::string>{"convert /in/1.avi -> /lib/videos/one.flv",
                                                    "picture /in/3.avi -> /lib/videos/three.jpg"}));
  EXPECT_EQ(replies.Progress(), (std::vector<std::pair<int32_t, int>>{{1, 100}, {1, 1000}}));
}

TEST(ThreadManagerTest, DestroyingAWorkerThatNeverStartedIsHarmless) {
  ReplyQueue replies;
  auto job = Job(1, "/in/a.avi", "/lib/videos/a");
  {
    CThreadManager worker(replies, std::make_unique<ScriptedWork>());
    // Queued without a thread, as after a failed start: kept, never answered.
    EXPECT_TRUE(worker.PostThreadMessage(TTM_CONVERT_VIDEO, job.get()));
  }
  EXPECT_EQ(replies.Pending(), 0u);
}
