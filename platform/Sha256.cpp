#include "platform/Sha256.h"

// The player must stay free of shared libraries beyond the C and C++ ones (its launcher reports
// a missing web engine in one line). The low-level SHA-256 functions of the static libcrypto link
// in about 30 KiB with the library's processor-specific code; its EVP layer would pull in the
// whole provider machinery (megabytes in every published magazine) for the same digest.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/sha.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

namespace kovi::platform {

namespace {
static_assert(sizeof(SHA256_CTX) <= 128, "Sha256::m_state is too small for SHA256_CTX");
constexpr int64_t kBlock = 1 << 20;

SHA256_CTX* Context(unsigned char* state) { return reinterpret_cast<SHA256_CTX*>(state); }
}  // namespace

Sha256::Sha256() { SHA256_Init(Context(m_state)); }

void Sha256::Update(const void* data, size_t size) { SHA256_Update(Context(m_state), data, size); }

Sha256Digest Sha256::Finish() {
  Sha256Digest digest{};
  SHA256_Final(digest.data(), Context(m_state));
  return digest;
}

Sha256Digest Sha256Of(const void* data, size_t size) {
  Sha256 hash;
  hash.Update(data, size);
  return hash.Finish();
}

std::optional<Sha256Digest> Sha256OfFileRange(int fd, int64_t offset, int64_t length) {
  if (offset < 0 || length < 0) return std::nullopt;
  // One block a thread, kept: a fresh one for each of many small files would cost more in page
  // faults than hashing them.
  thread_local std::unique_ptr<uint8_t[]> buffer =
      std::make_unique_for_overwrite<uint8_t[]>(kBlock);
  Sha256 hash;
  for (int64_t done = 0; done < length;) {
    ssize_t got = pread(fd, buffer.get(), static_cast<size_t>(std::min(length - done, kBlock)),
                        offset + done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return std::nullopt;
    hash.Update(buffer.get(), static_cast<size_t>(got));
    done += got;
  }
  return hash.Finish();
}

std::string HexDigest(const Sha256Digest& digest) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(64);
  for (uint8_t byte : digest) {
    text.push_back(kDigits[byte >> 4]);
    text.push_back(kDigits[byte & 15]);
  }
  return text;
}

std::optional<Sha256Digest> ParseHexDigest(std::string_view text) {
  auto value = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  if (text.size() != 64) return std::nullopt;
  Sha256Digest digest{};
  for (size_t i = 0; i < digest.size(); ++i) {
    int high = value(text[2 * i]), low = value(text[2 * i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    digest[i] = static_cast<uint8_t>(high << 4 | low);
  }
  return digest;
}

}  // namespace kovi::platform
