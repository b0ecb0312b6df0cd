// Deflating files ahead of the thread that writes an archive: small files are read whole and
// compressed by helper threads, so packing uses every core while one thread still writes the
// archive in order.
#pragma once

#include <sys/stat.h>
#include <zlib.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Kovidesk/project/CompressionChoice.h"

namespace kovi {

// Files up to this size are read whole and deflated on a helper thread, ahead of the writing;
// bigger ones are streamed through minizip so that memory stays bounded.
inline constexpr uint64_t kDeflateAheadFileLimit = 16 << 20;
// How much may be read ahead of the writing, in files and in bytes.
inline constexpr size_t kDeflateAheadFiles = 64;
inline constexpr uint64_t kDeflateAheadBytes = 32 << 20;

// Bytes that are not zeroed when the vector grows: they are read or deflated into at once, and
// clearing a whole file's worth first would cost as much as reading it.
template <class T>
struct UninitializedAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = UninitializedAllocator<U>;
  };
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};
using FileBytes = std::vector<unsigned char, UninitializedAllocator<unsigned char>>;

// One file read (and, unless it is compressed already, deflated) ahead: the entry's bytes as they
// go into the archive plus what the entry's headers need.
struct DeflatedFile {
  enum class State { Queued, Running, Done };
  std::string source;
  uint64_t expected = 0;  // the size when it was queued, counted against the read-ahead bound
  State state = State::Queued;
  bool ok = false;  // false: the writer adds the file the ordinary way, which reports problems
  struct stat st {};
  uLong crc = 0;
  uint64_t size = 0;
  Compression method = Compression::Deflate;  // Store: data holds the file's own bytes
  FileBytes data;
};

// Deflates like minizip does at level 6, so the archive does not depend on who compressed it; a
// file that is compressed already is kept as it is, to be stored.
class Deflater {
 public:
  Deflater() = default;
  ~Deflater();
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;

  void Run(DeflatedFile& job);

 private:
  bool Read(DeflatedFile& job);
  bool Deflate(DeflatedFile& job);

  z_stream stream_{};
  bool ready_ = false;
  FileBytes input_;
};

// Helper threads that deflate files ahead of the single thread writing the archive. The writer
// runs a job itself when no helper has started it yet, so it never waits idle behind the queue.
class DeflatePool {
 public:
  DeflatePool();
  ~DeflatePool();
  DeflatePool(const DeflatePool&) = delete;
  DeflatePool& operator=(const DeflatePool&) = delete;

  void Submit(DeflatedFile* job);
  // Returns once job is done.
  void Finish(DeflatedFile* job);
  // The writer no longer wants job: it leaves the queue, or is waited for when a helper has it.
  void Withdraw(DeflatedFile* job);

 private:
  void Work();

  std::mutex mutex_;
  std::condition_variable wake_, done_;
  std::deque<DeflatedFile*> queue_;
  bool stop_ = false;
  Deflater own_;  // the writer's, for the jobs it runs itself
  std::vector<std::thread> threads_;
};

}  // namespace kovi
