// The fixed start of a Flash movie file: signature, version, length and the frame's rectangle.
// The rectangle follows the first eight bytes, inside the compressed body for "CWS" (zlib) and
// "ZWS" (LZMA) files, so those are inflated just far enough to read it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace kovi::threads {

struct SwfHeader {
  char compression = 'F';  // 'F' none, 'C' zlib, 'Z' LZMA
  uint8_t version = 0;
  uint32_t fileLength = 0;  // of the uncompressed movie, as the header states it
  // The frame, in twips (1/20 pixel).
  int32_t xMin = 0, xMax = 0, yMin = 0, yMax = 0;

  // The frame's size in whole pixels, rounded; 0 or less when the rectangle is empty or reversed.
  int32_t WidthPixels() const;
  int32_t HeightPixels() const;
};

// Reads the header from the start of a file's bytes; nothing when they do not start a movie
// or end before the rectangle.
std::optional<SwfHeader> ReadSwfHeader(std::span<const uint8_t> bytes);
// The same from a file on disk (reads only its first few kilobytes).
std::optional<SwfHeader> ReadSwfHeaderFromFile(const std::string& path);

}  // namespace kovi::threads
