// Reads the files being published ahead of the writer, on a few threads, and takes each file's
// SHA-256 from the very bytes it read: every byte is read once, the hashing of different files
// runs on different cores, and the writer is left with nothing but writing them out in order.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/Sha256.h"

namespace kovi {

class CPayloadReader {
 public:
  // Starts reading `paths` in their order; threads 0 takes one per core, at most three.
  explicit CPayloadReader(std::vector<std::string> paths, unsigned threads = 0);
  ~CPayloadReader();  // stops reading; pieces not taken are dropped
  CPayloadReader(const CPayloadReader&) = delete;
  CPayloadReader& operator=(const CPayloadReader&) = delete;

  // The size of file `index` once it is open, nullopt when it could not be opened (it is gone).
  // Files are taken in order: Open(i), its pieces, then Open(i + 1).
  std::optional<uint64_t> Open(size_t index);

  // The next piece of the file last opened, in order; empty once the whole file was handed out.
  // Valid until the next call. False when the file could not be read whole.
  bool NextPiece(const uint8_t*& data, size_t& size);

  // The digest of the file last opened, once all its pieces were taken.
  platform::Sha256Digest Digest() const;

 private:
  using Buffer = std::unique_ptr<uint8_t[]>;
  struct Piece {
    Buffer buffer;
    size_t size = 0;
  };
  struct File {
    bool opened = false, missing = false, ended = false, failed = false;
    uint64_t size = 0;
    std::deque<Piece> pieces;
    platform::Sha256Digest digest{};
  };
  void Run();
  void ReadFile(size_t index);
  Buffer TakeBuffer(std::unique_lock<std::mutex>& hold, size_t index);
  void WakeReaders();
  void WakeWriterFor(size_t index);
  void Spare(Buffer buffer);

  const std::vector<std::string> m_paths;
  mutable std::mutex m_lock;
  // Woken only when someone waits: readers for a buffer or a file, the writer for its file.
  std::condition_variable m_forReaders, m_forWriter;
  size_t m_readersWaiting = 0;
  bool m_writerWaiting = false;
  std::vector<File> m_files;
  std::vector<Buffer> m_spare;
  size_t m_inUse = 0;       // buffers being filled, queued or handed out (not spare)
  size_t m_nextToRead = 0;  // the next file a thread takes
  size_t m_writing = 0;     // the file the writer takes pieces of
  Buffer m_handedOut;       // the piece the writer holds
  bool m_closing = false;
  std::vector<std::thread> m_threads;  // last: start once everything above is made
};

}  // namespace kovi
