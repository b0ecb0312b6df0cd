// Icon replacement on any stub and icon file. Input: a 16-bit little-endian stub length, the stub
// bytes, then the icon file's bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Kovidesk/publish/StubIcon.h"
#include "platform/ResourceSection.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  size_t stubLength = static_cast<size_t>(data[0] | data[1] << 8);
  data += 2;
  size -= 2;
  if (stubLength > size) stubLength = size;
  std::vector<uint8_t> stub(data, data + stubLength);
  std::span<const uint8_t> ico(data + stubLength, size - stubLength);
  std::vector<uint8_t> before = stub;
  kovi::ReleaseResult result = kovi::ReplaceStubIcons(stub, ico);
  if (!result.Ok() && stub != before) __builtin_trap();  // a refused stub must stay untouched
  if (stub.size() != before.size()) __builtin_trap();
  // The reader the player uses on its own file.
  kovi::platform::FindResource(stub, {0, "SWF"}, {0, "MOVIE"});
  kovi::platform::ExtractIconFile(stub, 128);
  return 0;
}
