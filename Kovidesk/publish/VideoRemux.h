// FLV videos of a web site become MP4 (H.264 and AAC, the index at the front) by ffmpeg without
// re-encoding the picture: a browser's own <video> plays and seeks them, from a server or the disk.
#pragma once

#include <functional>
#include <string>

namespace kovi {

// Writes `to` from the FLV `from`: the streams copied, the sound made AAC when it is not. The
// file is written under a temporary name and renamed when complete. False (and no file at `to`)
// when ffmpeg is missing, the video is not H.264 or anything fails.
bool RemuxToMp4(const std::string& from, const std::string& to,
                const std::function<bool()>& cancelled = {});

}  // namespace kovi
