/*
 * Turns a response into a GIO stream, choosing between an empty one, a slice of the file and the
 * bytes in memory.
 */
#include "moviehost/ResponseStream.h"

#include "moviehost/FileSliceStream.h"

namespace kovi {
namespace {

void ReleaseKeepAlive(gpointer keepAlive) {
  delete static_cast<std::shared_ptr<const void>*>(keepAlive);
}

}  // namespace

GInputStream* NewResponseStream(const SchemeResponse& response, BodyKind kind) {
  if (kind == BodyKind::HeadersOnly || response.size == 0) return g_memory_input_stream_new();
  if (response.file)
    return NewFileSliceStream(response.file, response.fileOffset,
                              static_cast<int64_t>(response.size), response.bodyCheck);
  // A copy of the owner on the heap travels with the bytes; ReleaseKeepAlive deletes it once the
  // last reference to them goes.
  auto* owner = new std::shared_ptr<const void>(response.keepAlive);
  GBytes* bytes = g_bytes_new_with_free_func(response.data, response.size, ReleaseKeepAlive, owner);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  // The stream holds its own reference.
  g_bytes_unref(bytes);
  return stream;
}

}  // namespace kovi
