#include "Kovidesk/publish/PayloadReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace kovi {

namespace {
constexpr size_t kPieceSize = 1 << 20;
// Buffers in use (read ahead, or held by the writer), over all files; the file being written may
// take a few more of its own, so that its reader never waits for files further on. So at most
// about kMostBuffers + kMostOwnPieces are ever made.
constexpr size_t kMostBuffers = 8;
constexpr size_t kMostOwnPieces = 4;
// Files opened ahead of the one being written: few descriptors stay open.
constexpr size_t kMostFilesAhead = 64;
// Two or three readers keep the single writer busy; more made its writes slower (measured: the
// writer's processor time grew by a third with four readers and doubled with eight).
constexpr unsigned kMostThreads = 3;
}  // namespace

CPayloadReader::CPayloadReader(std::vector<std::string> paths, unsigned threads)
    : m_paths(std::move(paths)), m_files(m_paths.size()) {
  if (threads == 0) threads = std::clamp(std::thread::hardware_concurrency(), 1u, kMostThreads);
  threads = static_cast<unsigned>(std::min<size_t>(threads, m_paths.size()));
  for (unsigned i = 0; i < threads; ++i) m_threads.emplace_back([this] { Run(); });
}

CPayloadReader::~CPayloadReader() {
  {
    std::lock_guard hold(m_lock);
    m_closing = true;
  }
  m_forReaders.notify_all();
  for (std::thread& thread : m_threads) thread.join();
}

void CPayloadReader::Run() {
  for (;;) {
    size_t index = 0;
    {
      std::unique_lock hold(m_lock);
      ++m_readersWaiting;
      m_forReaders.wait(hold, [this] {
        return m_closing || m_nextToRead >= m_paths.size() ||
               m_nextToRead < m_writing + kMostFilesAhead;
      });
      --m_readersWaiting;
      if (m_closing || m_nextToRead >= m_paths.size()) return;
      index = m_nextToRead++;
    }
    ReadFile(index);
  }
}

CPayloadReader::Buffer CPayloadReader::TakeBuffer(std::unique_lock<std::mutex>& hold,
                                                  size_t index) {
  ++m_readersWaiting;
  m_forReaders.wait(hold, [&] {
    return m_closing || m_inUse < kMostBuffers ||
           (index == m_writing && m_files[index].pieces.size() < kMostOwnPieces);
  });
  --m_readersWaiting;
  if (m_closing) return nullptr;
  ++m_inUse;
  if (!m_spare.empty()) {
    Buffer buffer = std::move(m_spare.back());
    m_spare.pop_back();
    return buffer;
  }
  return std::make_unique_for_overwrite<uint8_t[]>(kPieceSize);
}

void CPayloadReader::Spare(Buffer buffer) {
  if (!buffer) return;
  m_spare.push_back(std::move(buffer));
  --m_inUse;
}

void CPayloadReader::ReadFile(size_t index) {
  int fd = ::open(m_paths[index].c_str(), O_RDONLY | O_CLOEXEC);
  struct stat info {};
  const bool opened = fd >= 0 && ::fstat(fd, &info) == 0;
  {
    std::lock_guard hold(m_lock);
    File& file = m_files[index];
    file.opened = opened;
    file.missing = !opened;
    file.size = opened ? static_cast<uint64_t>(info.st_size) : 0;
    WakeWriterFor(index);
  }
  if (!opened) {
    if (fd >= 0) ::close(fd);
    return;
  }
  // Hashed piece by piece as read, while the bytes are still in this core's cache.
  platform::Sha256 hash;
  bool failed = false;
  for (uint64_t left = static_cast<uint64_t>(info.st_size); left > 0 && !failed;) {
    Buffer buffer;
    {
      std::unique_lock hold(m_lock);
      buffer = TakeBuffer(hold, index);
    }
    if (!buffer) break;  // closing
    const size_t want = static_cast<size_t>(std::min<uint64_t>(left, kPieceSize));
    size_t got = 0;
    while (got < want) {
      ssize_t done = ::read(fd, buffer.get() + got, want - got);
      if (done < 0 && errno == EINTR) continue;
      if (done <= 0) break;  // a failed read, or the file is shorter than it was
      got += static_cast<size_t>(done);
    }
    failed = got < want;
    if (!failed) hash.Update(buffer.get(), got);
    left -= got;
    std::lock_guard hold(m_lock);
    if (failed)
      Spare(std::move(buffer));
    else
      m_files[index].pieces.push_back({std::move(buffer), got});
    WakeWriterFor(index);
  }
  ::close(fd);
  platform::Sha256Digest digest = hash.Finish();
  {
    std::lock_guard hold(m_lock);
    File& file = m_files[index];
    file.digest = digest;
    file.failed = failed || m_closing;
    file.ended = true;
    WakeWriterFor(index);
  }
}

void CPayloadReader::WakeReaders() {
  if (m_readersWaiting > 0) m_forReaders.notify_all();
}

void CPayloadReader::WakeWriterFor(size_t index) {
  if (m_writerWaiting && index == m_writing) m_forWriter.notify_one();
}

std::optional<uint64_t> CPayloadReader::Open(size_t index) {
  std::unique_lock hold(m_lock);
  Spare(std::move(m_handedOut));
  // Whatever is left of the file before (its writing stopped short) is of no more use.
  if (index > 0)
    for (Piece& piece : m_files[index - 1].pieces) Spare(std::move(piece.buffer));
  if (index > 0) m_files[index - 1].pieces.clear();
  m_writing = index;
  WakeReaders();
  m_writerWaiting = true;
  m_forWriter.wait(hold, [&] { return m_files[index].opened || m_files[index].missing; });
  m_writerWaiting = false;
  if (m_files[index].missing) return std::nullopt;
  return m_files[index].size;
}

bool CPayloadReader::NextPiece(const uint8_t*& data, size_t& size) {
  std::unique_lock hold(m_lock);
  Spare(std::move(m_handedOut));
  WakeReaders();
  File& file = m_files[m_writing];
  m_writerWaiting = true;
  m_forWriter.wait(hold, [&] { return !file.pieces.empty() || file.ended; });
  m_writerWaiting = false;
  if (file.pieces.empty()) {
    data = nullptr;
    size = 0;
    return !file.failed;
  }
  m_handedOut = std::move(file.pieces.front().buffer);
  size = file.pieces.front().size;
  data = m_handedOut.get();
  file.pieces.pop_front();
  return true;
}

platform::Sha256Digest CPayloadReader::Digest() const {
  std::lock_guard hold(m_lock);
  return m_files[m_writing].digest;
}

}  // namespace kovi
