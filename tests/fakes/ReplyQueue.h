// The worker's replies, queued as a window's message queue would hold them, for a test to take
// one at a time on its own thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "Kovithreads/ThreadManager.h"

namespace kovi::test {

class ReplyQueue : public threads::IReplyTarget {
 public:
  struct Reply {
    uint32_t message;
    int32_t jobId;
    bool operator==(const Reply&) const = default;
  };

  void PostReply(uint32_t message, int32_t jobId) override {
    {
      std::lock_guard lock(m_mutex);
      m_replies.push_back({message, jobId});
    }
    m_ready.notify_all();
  }

  void PostProgress(int32_t jobId, int permille) override {
    std::lock_guard lock(m_mutex);
    m_progress.emplace_back(jobId, permille);
  }
  std::vector<std::pair<int32_t, int>> Progress() const {
    std::lock_guard lock(m_mutex);
    return m_progress;
  }

  // The next reply, or nothing when none came in time.
  std::optional<Reply> Next(std::chrono::milliseconds wait = std::chrono::seconds(60)) {
    std::unique_lock lock(m_mutex);
    if (!m_ready.wait_for(lock, wait, [this] { return !m_replies.empty(); })) return std::nullopt;
    Reply reply = m_replies.front();
    m_replies.pop_front();
    return reply;
  }

  size_t Pending() const {
    std::lock_guard lock(m_mutex);
    return m_replies.size();
  }

 private:
  mutable std::mutex m_mutex;
  std::condition_variable m_ready;
  std::deque<Reply> m_replies;
  std::vector<std::pair<int32_t, int>> m_progress;
};

}  // namespace kovi::test
