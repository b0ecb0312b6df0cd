// Reading how far ffmpeg has got from its "-progress" report: blocks of key=value lines, each
// block ending with "progress=continue" (or "progress=end"), arriving in pieces of any size.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kovi::threads {

// The length in seconds that ffprobe printed for "format=duration"; -1 when it gave none
// ("N/A", nothing, or not a number).
double ParseDuration(std::string_view probeOutput);

class CFfmpegProgress {
 public:
  // durationSeconds <= 0: the length is not known, and no fraction can be given.
  explicit CFfmpegProgress(double durationSeconds) : m_duration(durationSeconds) {}

  // Takes the next piece of the report. Gives the fraction done (0 to 1) when the piece ended a
  // block that moved it on; nothing otherwise.
  std::optional<double> Take(std::string_view piece);

 private:
  std::optional<double> Line(std::string_view line);

  double m_duration;
  std::string m_partial;   // a line not yet ended
  double m_position = 0;   // seconds written, from the block being read
  double m_reported = -1;  // the last fraction given
};

}  // namespace kovi::threads
