#include "Kovidesk/project/CompressionChoice.h"

#include <zlib.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace kovi {

namespace {

bool EndsWithIgnoringCase(std::string_view name, std::string_view suffix) {
  if (name.size() < suffix.size()) return false;
  return std::equal(
      suffix.begin(), suffix.end(), name.end() - static_cast<ptrdiff_t>(suffix.size()),
      [](char a, char b) { return a == ((b >= 'A' && b <= 'Z') ? b - 'A' + 'a' : b); });
}

// A fast deflate of the probe, kept per thread: the packing threads probe many small files.
class Probe {
 public:
  Probe() {
    ready_ = deflateInit2(&stream_, 1, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK;
  }
  ~Probe() {
    if (ready_) deflateEnd(&stream_);
  }
  Probe(const Probe&) = delete;
  Probe& operator=(const Probe&) = delete;

  // The deflated size, or SIZE_MAX when deflate is not available.
  size_t DeflatedSize(const unsigned char* data, size_t size) {
    if (!ready_ || deflateReset(&stream_) != Z_OK) return SIZE_MAX;
    output_.resize(deflateBound(&stream_, static_cast<uLong>(size)));
    stream_.next_in = const_cast<unsigned char*>(data);
    stream_.avail_in = static_cast<uInt>(size);
    stream_.next_out = output_.data();
    stream_.avail_out = static_cast<uInt>(output_.size());
    if (deflate(&stream_, Z_FINISH) != Z_STREAM_END) return SIZE_MAX;
    return stream_.total_out;
  }

 private:
  z_stream stream_{};
  bool ready_ = false;
  std::vector<unsigned char> output_;
};

}  // namespace

Compression ChooseCompression(std::string_view fileName, const unsigned char* start, size_t size) {
  for (std::string_view compressed :
       {".jpg", ".jpeg", ".png", ".gif", ".mp3", ".flv", ".f4v", ".mp4", ".m4v", ".m4a"}) {
    if (EndsWithIgnoringCase(fileName, compressed)) return Compression::Store;
  }
  if (EndsWithIgnoringCase(fileName, ".swf") && size >= 3) {
    // "CWS" (zlib) and "ZWS" (LZMA) clips are compressed; "FWS" ones deflate well.
    if ((start[0] == 'C' || start[0] == 'Z') && start[1] == 'W' && start[2] == 'S')
      return Compression::Store;
    return Compression::Deflate;
  }
  size = std::min(size, kCompressionProbeSize);
  if (size == 0) return Compression::Deflate;
  thread_local Probe probe;
  // Less than 1/64 saved counts as not shrinking: a deflate stream of data that does not compress
  // comes out a little smaller or larger by chance, and the time spent is not worth that.
  size_t deflated = probe.DeflatedSize(start, size);
  return deflated > size - size / 64 ? Compression::Store : Compression::Deflate;
}

}  // namespace kovi
