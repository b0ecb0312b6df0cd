// The one form of HTTP Range the web engine sends for media: a single "bytes=" range.
#pragma once

#include <cstdint>
#include <string_view>

namespace kovi {

struct ByteRange {
  enum class Kind {
    Whole,          // no usable Range header (absent, malformed, several ranges): send everything
    Part,           // send first..last inclusive, status 206
    Unsatisfiable,  // the range starts past the end: status 416
  };
  Kind kind = Kind::Whole;
  uint64_t first = 0;
  uint64_t last = 0;
};

ByteRange ParseByteRange(std::string_view header, uint64_t size);

}  // namespace kovi
