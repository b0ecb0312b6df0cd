#include "moviehost/FileSliceStream.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace kovi {
namespace {

// Large enough that a 1 MiB answer costs a handful of reads, small enough to stay in the cache.
constexpr int64_t kReadAhead = 256 * 1024;

struct SliceState {
  std::shared_ptr<const platform::OpenFile> file;
  int64_t offset = 0;
  int64_t length = 0;
  int64_t position = 0;  // next byte the reader gets, from the start of the slice
  std::vector<uint8_t> ahead;
  int64_t aheadFirst = 0;  // slice position of ahead[0]
  int64_t aheadEnd = 0;    // one past the last slice position held in ahead
  std::shared_ptr<IBodyCheck> check;
  bool refused = false;  // the check refused the slice: every read fails from now on

  // The check takes the bytes about to be given; false (error set) when it refuses the slice.
  bool Checked(const void* given, int64_t count, GError** error) {
    if (!check || count <= 0) return true;
    check->Take(static_cast<const uint8_t*>(given), static_cast<size_t>(count));
    if (position + count < length || check->Finish()) return true;
    refused = true;
    return Refuse(error);
  }
  static bool Refuse(GError** error) {
    g_set_error_literal(error, G_IO_ERROR, G_IO_ERROR_INVALID_DATA,
                        "The bytes are not the ones published: the file is damaged.");
    return false;
  }

  // Reads up to count bytes at the slice position from the file into to; -1 with error set.
  gssize ReadFile(void* to, int64_t count, GError** error) {
    for (;;) {
      ssize_t got = pread(file->Descriptor(), to, static_cast<size_t>(count), offset + position);
      if (got > 0) return got;
      if (got < 0 && errno == EINTR) continue;
      if (got == 0)
        g_set_error_literal(error, G_IO_ERROR, G_IO_ERROR_FAILED,
                            "The file ended before the bytes being answered.");
      else
        g_set_error(error, G_IO_ERROR, g_io_error_from_errno(errno), "Reading the file failed: %s",
                    std::strerror(errno));
      return -1;
    }
  }

  gssize Read(void* buffer, gsize count, GError** error) {
    if (refused) {
      Refuse(error);
      return -1;
    }
    int64_t wanted = std::min<int64_t>(static_cast<int64_t>(count), length - position);
    if (wanted <= 0) return 0;
    if (position < aheadFirst || position >= aheadEnd) {
      if (wanted >= kReadAhead) {  // a large read goes straight into the caller's buffer
        gssize got = ReadFile(buffer, wanted, error);
        if (got > 0 && !Checked(buffer, got, error)) return -1;
        if (got > 0) position += got;
        return got;
      }
      ahead.resize(static_cast<size_t>(std::min(kReadAhead, length - position)));
      gssize got = ReadFile(ahead.data(), static_cast<int64_t>(ahead.size()), error);
      if (got < 0) return -1;
      aheadFirst = position;
      aheadEnd = position + got;
    }
    int64_t given = std::min(wanted, aheadEnd - position);
    std::memcpy(buffer, ahead.data() + (position - aheadFirst), static_cast<size_t>(given));
    if (!Checked(buffer, given, error)) return -1;
    position += given;
    return given;
  }
};

}  // namespace
}  // namespace kovi

extern "C" {

typedef struct {
  GInputStream parent;
  kovi::SliceState* state;
} KoviFileSliceStream;

typedef struct {
  GInputStreamClass parent;
} KoviFileSliceStreamClass;

static void kovi_file_slice_stream_pollable_init(GPollableInputStreamInterface* iface);

G_DEFINE_TYPE_WITH_CODE(KoviFileSliceStream, kovi_file_slice_stream, G_TYPE_INPUT_STREAM,
                        G_IMPLEMENT_INTERFACE(G_TYPE_POLLABLE_INPUT_STREAM,
                                              kovi_file_slice_stream_pollable_init))

static kovi::SliceState* StateOf(gpointer stream) {
  return reinterpret_cast<KoviFileSliceStream*>(stream)->state;
}

static gssize kovi_file_slice_stream_read(GInputStream* stream, void* buffer, gsize count,
                                          GCancellable* cancellable, GError** error) {
  if (g_cancellable_set_error_if_cancelled(cancellable, error)) return -1;
  return StateOf(stream)->Read(buffer, count, error);
}

static gboolean kovi_file_slice_stream_close(GInputStream*, GCancellable*, GError**) {
  return TRUE;
}

static void kovi_file_slice_stream_finalize(GObject* object) {
  delete StateOf(object);
  G_OBJECT_CLASS(kovi_file_slice_stream_parent_class)->finalize(object);
}

static void kovi_file_slice_stream_class_init(KoviFileSliceStreamClass* klass) {
  G_OBJECT_CLASS(klass)->finalize = kovi_file_slice_stream_finalize;
  G_INPUT_STREAM_CLASS(klass)->read_fn = kovi_file_slice_stream_read;
  G_INPUT_STREAM_CLASS(klass)->close_fn = kovi_file_slice_stream_close;
}

static void kovi_file_slice_stream_init(KoviFileSliceStream* stream) {
  stream->state = new kovi::SliceState;
}

// A file in the page cache never makes the reader wait on anything it could poll for: the
// stream says it is always readable and reads in place.
static gboolean kovi_file_slice_stream_can_poll(GPollableInputStream*) { return TRUE; }
static gboolean kovi_file_slice_stream_is_readable(GPollableInputStream*) { return TRUE; }

static GSource* kovi_file_slice_stream_create_source(GPollableInputStream* stream,
                                                     GCancellable* cancellable) {
  GSource* ready = g_timeout_source_new(0);
  GSource* source = g_pollable_source_new_full(stream, ready, cancellable);
  g_source_unref(ready);
  return source;
}

static gssize kovi_file_slice_stream_read_nonblocking(GPollableInputStream* stream, void* buffer,
                                                      gsize count, GError** error) {
  return StateOf(stream)->Read(buffer, count, error);
}

static void kovi_file_slice_stream_pollable_init(GPollableInputStreamInterface* iface) {
  iface->can_poll = kovi_file_slice_stream_can_poll;
  iface->is_readable = kovi_file_slice_stream_is_readable;
  iface->create_source = kovi_file_slice_stream_create_source;
  iface->read_nonblocking = kovi_file_slice_stream_read_nonblocking;
}

}  // extern "C"

namespace kovi {

GInputStream* NewFileSliceStream(std::shared_ptr<const platform::OpenFile> file, int64_t offset,
                                 int64_t length, std::shared_ptr<IBodyCheck> check) {
  auto* stream =
      static_cast<KoviFileSliceStream*>(g_object_new(kovi_file_slice_stream_get_type(), nullptr));
  stream->state->file = std::move(file);
  stream->state->offset = offset;
  stream->state->length = std::max<int64_t>(length, 0);
  stream->state->check = std::move(check);
  return G_INPUT_STREAM(stream);
}

}  // namespace kovi
