#include "platform/Guid.h"

#include <sys/random.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <random>

namespace kovi::platform {

namespace {
void FillRandom(uint8_t* out, size_t size) {
  size_t done = 0;
  while (done < size) {
    ssize_t got = getrandom(out + done, size - done, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      break;
    }
    done += static_cast<size_t>(got);
  }
  if (done == size) return;
  // No kernel randomness: a seeded engine still keeps two releases apart.
  std::random_device device;
  std::mt19937_64 engine(
      device() ^
      static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  for (; done < size; ++done) out[done] = static_cast<uint8_t>(engine());
}
}  // namespace

Guid NewGuid() {
  uint8_t bytes[16];
  FillRandom(bytes, sizeof bytes);
  bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
  bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
  Guid guid;
  // Bytes 12 34 56 78 give data1 = 0x12345678 on any host, and the version digit lands on top of
  // data3.
  guid.data1 = static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
               static_cast<uint32_t>(bytes[2]) << 8 | bytes[3];
  guid.data2 = static_cast<uint16_t>(bytes[4] << 8 | bytes[5]);
  guid.data3 = static_cast<uint16_t>(bytes[6] << 8 | bytes[7]);
  std::memcpy(guid.data4.data(), bytes + 8, 8);
  return guid;
}

}  // namespace kovi::platform
