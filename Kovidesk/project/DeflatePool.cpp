/*
 * Each job goes from Queued through Running to Done under one mutex, and the thread that set
 * Running works on it with the mutex released. Helpers take jobs from the front of the queue,
 * while Finish either pulls its job out and runs it on the calling thread or waits for the helper
 * that has it. The queue holds bare pointers, so a submitted job must stay alive until Finish or
 * Withdraw returns.
 */
#include "Kovidesk/project/DeflatePool.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

namespace kovi {

// minizip's memory level for deflate, so both paths produce the same stream.
constexpr int kMemLevel = 8;

Deflater::~Deflater() {
  if (ready_) deflateEnd(&stream_);
}

void Deflater::Run(DeflatedFile& job) {
  job.ok = Read(job);
  if (job.ok) {
    job.method = ChooseCompression(job.source, input_.data(), job.size);
    if (job.method == Compression::Store) {
      // No checksum here: the archive writer computes it while it copies the bytes anyway.
      input_.resize(job.size);
      // Swapping hands the bytes over without a copy; Read resizes whatever buffer comes back
      // before using it.
      job.data.swap(input_);
      return;
    }
  }
  job.ok = job.ok && Deflate(job);
  if (!job.ok) job.data = {};
}

bool Deflater::Read(DeflatedFile& job) {
  // O_NONBLOCK keeps the open from hanging on a named pipe, which the S_ISREG test then refuses.
  int fd = open(job.source.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = fstat(fd, &job.st) == 0 && S_ISREG(job.st.st_mode) &&
            static_cast<uint64_t>(job.st.st_size) <= kDeflateAheadFileLimit;
  size_t want = ok ? static_cast<size_t>(job.st.st_size) : 0;
  // One byte more than the size: a file that grew meanwhile is left to the streaming path.
  if (ok) input_.resize(want + 1);
  size_t got = 0;
  while (ok) {
    ssize_t n = read(fd, input_.data() + got, input_.size() - got);
    if (n < 0) ok = false;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
    // For a file of 1000 bytes the buffer holds 1001, so there is always room left and a read of 0
    // really means the end. Filling the last byte proves that the file grew.
    if (got > want) ok = false;
  }
  close(fd);
  job.size = got;
  return ok;
}

bool Deflater::Deflate(DeflatedFile& job) {
  if (!ready_) {
    // Negative window bits give a raw deflate stream without zlib header or trailer, as zip
    // entries need. Later jobs only reset the stream and keep its memory.
    if (deflateInit2(&stream_, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, kMemLevel,
                     Z_DEFAULT_STRATEGY) != Z_OK) {
      return false;
    }
    ready_ = true;
  } else if (deflateReset(&stream_) != Z_OK) {
    return false;
  }
  uInt size = static_cast<uInt>(job.size);
  job.crc = crc32(0, input_.data(), size);
  // With deflateBound bytes of room, a single Z_FINISH call can complete the stream.
  job.data.resize(deflateBound(&stream_, size));
  stream_.next_in = input_.data();
  stream_.avail_in = size;
  stream_.next_out = job.data.data();
  stream_.avail_out = static_cast<uInt>(job.data.size());
  if (deflate(&stream_, Z_FINISH) != Z_STREAM_END) return false;
  job.data.resize(stream_.total_out);
  return true;
}

DeflatePool::DeflatePool() {
  // hardware_concurrency may return 0, which becomes one helper; 16 cores give four.
  unsigned helpers = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
  for (unsigned i = 0; i < helpers; ++i) threads_.emplace_back([this] { Work(); });
}

DeflatePool::~DeflatePool() {
  {
    // Setting stop_ under the mutex keeps a helper from missing the wake-up between testing the
    // condition and going to sleep.
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  for (std::thread& t : threads_) t.join();
}

void DeflatePool::Submit(DeflatedFile* job) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(job);
  }
  wake_.notify_one();
}

void DeflatePool::Finish(DeflatedFile* job) {
  std::unique_lock lock(mutex_);
  if (job->state == DeflatedFile::State::Queued) {
    queue_.erase(std::find(queue_.begin(), queue_.end(), job));
    job->state = DeflatedFile::State::Running;
    lock.unlock();
    own_.Run(*job);
    lock.lock();
    job->state = DeflatedFile::State::Done;
    return;
  }
  done_.wait(lock, [job] { return job->state == DeflatedFile::State::Done; });
}

void DeflatePool::Withdraw(DeflatedFile* job) {
  std::unique_lock lock(mutex_);
  if (job->state == DeflatedFile::State::Queued) {
    queue_.erase(std::find(queue_.begin(), queue_.end(), job));
    // ok is still false here, as the job never ran.
    job->state = DeflatedFile::State::Done;
    return;
  }
  done_.wait(lock, [job] { return job->state == DeflatedFile::State::Done; });
}

void DeflatePool::Work() {
  Deflater deflater;
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
    // Jobs still queued at this point are dropped, not run.
    if (stop_) return;
    DeflatedFile* job = queue_.front();
    queue_.pop_front();
    job->state = DeflatedFile::State::Running;
    lock.unlock();
    deflater.Run(*job);
    lock.lock();
    job->state = DeflatedFile::State::Done;
    // Waiters for different jobs share done_, so all are woken and each checks its own job.
    done_.notify_all();
  }
}

}  // namespace kovi
