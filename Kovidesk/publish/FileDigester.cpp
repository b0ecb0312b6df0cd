/*
 * Hashes queued files on one worker thread. Add, Finish, the worker and the destructor share one
 * lock and one condition variable, hence notify_all: a single wake-up could reach a waiter whose
 * condition is still false.
 */
#include "Kovidesk/publish/FileDigester.h"

#include <unistd.h>

namespace kovi {

CFileDigester::CFileDigester() : m_thread([this] { Run(); }) {}

CFileDigester::~CFileDigester() {
  {
    std::lock_guard hold(m_lock);
    m_closing = true;
  }
  m_changed.notify_all();
  m_thread.join();
  for (const Job& job : m_queue) ::close(job.fd);
}

void CFileDigester::Add(int fd, uint64_t size) {
  std::unique_lock hold(m_lock);
  m_changed.wait(hold, [this] { return m_queue.size() < kMostQueued; });
  m_queue.push_back({m_added++, fd, size});
  m_digests.resize(m_added);
  m_changed.notify_all();
}

std::vector<std::optional<platform::Sha256Digest>> CFileDigester::Finish() {
  std::unique_lock hold(m_lock);
  m_changed.wait(hold, [this] { return m_hashed == m_added; });
  return m_digests;
}

void CFileDigester::Run() {
  for (;;) {
    Job job;
    {
      std::unique_lock hold(m_lock);
      m_changed.wait(hold, [this] { return m_closing || !m_queue.empty(); });
      // Closing wins over waiting jobs: they stay in the queue, and the destructor closes their
      // descriptors after the join.
      if (m_closing) return;
      job = m_queue.front();
      m_queue.pop_front();
      m_changed.notify_all();
    }
    // pread leaves the descriptor's position alone: the writer may still be reading the same file.
    auto digest = platform::Sha256OfFileRange(job.fd, 0, static_cast<int64_t>(job.size));
    ::close(job.fd);
    // The lock is taken again only now, so Add could queue files during the hashing.
    std::lock_guard hold(m_lock);
    m_digests[job.index] = digest;
    ++m_hashed;
    m_changed.notify_all();
  }
}

}  // namespace kovi
