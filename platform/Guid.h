// Identifiers that are unique for practical purposes: 16 random bytes from the kernel, laid out
// and marked as a version-4 GUID.
#pragma once

#include <array>
#include <cstdint>

namespace kovi::platform {

struct Guid {
  uint32_t data1 = 0;
  uint16_t data2 = 0;
  uint16_t data3 = 0;
  std::array<uint8_t, 8> data4{};
};

// A fresh identifier. Falls back to a weaker source only if the kernel cannot give random bytes.
Guid NewGuid();

}  // namespace kovi::platform
