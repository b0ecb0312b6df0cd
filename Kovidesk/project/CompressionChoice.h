// Whether a file is worth deflating in a saved project: pictures, sound and video are compressed
// already, and deflating them again costs much time for a gain of a percent or two.
#pragma once

#include <cstddef>
#include <string_view>

namespace kovi {

enum class Compression { Deflate, Store };

// How much of a file's start is looked at when its name does not decide.
inline constexpr size_t kCompressionProbeSize = 64 << 10;

// Store for the compressed formats the maker imports (JPEG, PNG, GIF, MP3, FLV, MP4 and a
// compressed SWF, told by its signature), and for any other file whose first bytes (`start`, up to
// kCompressionProbeSize of them) do not shrink under a fast deflate; Deflate for the rest.
Compression ChooseCompression(std::string_view fileName, const unsigned char* start, size_t size);

}  // namespace kovi
