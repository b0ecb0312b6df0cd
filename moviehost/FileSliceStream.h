// A stream over bytes [offset, offset + length) of an open file, read with pread so that the
// bytes go from the page cache into the reader's buffer in one copy. The web engine reads a
// response in small pieces (8 KiB); those are served from a read-ahead block filled by one large
// read, so a large body costs few system calls. The stream is pollable and always ready, so the
// engine's asynchronous reads run in place rather than each on a worker thread.
#pragma once

#include <gio/gio.h>

#include <cstdint>
#include <memory>

#include "moviehost/MovieSource.h"
#include "platform/OpenFile.h"

namespace kovi {

// A new stream (the caller owns the reference). The file stays open for as long as the stream
// lives. A file that ends before the slice does makes the read fail with an error, and so does a
// check that refuses the slice once it has taken all of it (the last bytes are then withheld).
GInputStream* NewFileSliceStream(std::shared_ptr<const platform::OpenFile> file, int64_t offset,
                                 int64_t length, std::shared_ptr<IBodyCheck> check = nullptr);

}  // namespace kovi
