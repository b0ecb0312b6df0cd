// SHA-256 of bytes in memory or of a stretch of an open file, by the library's own hashing code
// (OpenSSL's libcrypto, linked in statically: see Sha256.cpp).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kovi::platform {

using Sha256Digest = std::array<uint8_t, 32>;

// A running hash: Update with the bytes in order, then Finish once.
class Sha256 {
 public:
  Sha256();
  void Update(const void* data, size_t size);
  Sha256Digest Finish();

 private:
  alignas(8) unsigned char m_state[128];
};

Sha256Digest Sha256Of(const void* data, size_t size);
// The digest of bytes [offset, offset + length) of the open file fd, read with pread in large
// blocks; nullopt when the file ends before them or cannot be read.
std::optional<Sha256Digest> Sha256OfFileRange(int fd, int64_t offset, int64_t length);

// 64 lower-case hexadecimal digits, and back (nullopt for anything else).
std::string HexDigest(const Sha256Digest& digest);
std::optional<Sha256Digest> ParseHexDigest(std::string_view text);

}  // namespace kovi::platform
