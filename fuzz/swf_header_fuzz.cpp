// The start of a Flash clip chosen by the author: signature, length and the frame rectangle,
// possibly behind zlib or LZMA compression.
#include <cstddef>
#include <cstdint>
#include <span>

#include "Kovithreads/SwfHeader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto header = kovi::threads::ReadSwfHeader(std::span<const uint8_t>(data, size));
  if (header) {
    volatile int32_t w = header->WidthPixels();
    volatile int32_t h = header->HeightPixels();
    (void)w;
    (void)h;
  }
  return 0;
}
