// SHA-256 of the files being published, on a thread of its own: the writer copies a file while
// the ones before it are hashed, so publishing costs about the longer of the two rather than both.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/Sha256.h"

namespace kovi {

class CFileDigester {
 public:
  CFileDigester();
  ~CFileDigester();
  CFileDigester(const CFileDigester&) = delete;
  CFileDigester& operator=(const CFileDigester&) = delete;

  // Queues the first size bytes of the open file fd, which the digester takes over (it is closed
  // once hashed). Waits while many files are queued, so that few descriptors stay open.
  void Add(int fd, uint64_t size);
  // Every digest in the order the files were added, once all are hashed; nullopt for a file that
  // ended early or could not be read.
  std::vector<std::optional<platform::Sha256Digest>> Finish();

 private:
  struct Job {
    size_t index;
    int fd;
    uint64_t size;
  };
  void Run();

  static constexpr size_t kMostQueued = 32;
  std::mutex m_lock;
  std::condition_variable m_changed;
  std::deque<Job> m_queue;
  std::vector<std::optional<platform::Sha256Digest>> m_digests;
  size_t m_added = 0, m_hashed = 0;
  bool m_closing = false;
  std::thread m_thread;  // last: starts once everything above is made
};

}  // namespace kovi
