/*
 * Turns ffmpeg's progress text into a rising series of fractions. Take joins the pieces and hands
 * each ended line to Line, which remembers the latest position and answers only on the line that
 * closes a block. The length from ParseDuration is what positions are divided by.
 */
#include "Kovithreads/FfmpegProgress.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace kovi::threads {

namespace {

std::string_view Trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
    text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
    text.remove_suffix(1);
  return text;
}

std::optional<double> Number(std::string_view text) {
  const std::string copy(Trim(text));
  if (copy.empty()) return std::nullopt;
  char* end = nullptr;
  const double value = std::strtod(copy.c_str(), &end);
  // The whole text must be one finite number: "12.5" passes, while "12.5s", "N/A" and "inf" do
  // not.
  if (end != copy.c_str() + copy.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace

double ParseDuration(std::string_view probeOutput) {
  std::optional<double> seconds = Number(probeOutput);
  return seconds && *seconds > 0 ? *seconds : -1.0;
}

std::optional<double> CFfmpegProgress::Take(std::string_view piece) {
  std::optional<double> result;
  m_partial.append(piece);
  size_t start = 0;
  for (size_t end; (end = m_partial.find('\n', start)) != std::string::npos; start = end + 1) {
    if (std::optional<double> fraction =
            Line(std::string_view(m_partial).substr(start, end - start))) {
      result = fraction;
    }
  }
  // Drops the lines already read and keeps the unended tail, so a number cut in two by a piece
  // boundary is read whole next time.
  m_partial.erase(0, start);
  return result;
}

std::optional<double> CFfmpegProgress::Line(std::string_view line) {
  line = Trim(line);
  const size_t equals = line.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  const std::string_view key = line.substr(0, equals), value = line.substr(equals + 1);
  // "out_time_us" is in microseconds (older ffmpeg also wrote it as "out_time_ms", in the same
  // unit); a block before the first frame says "N/A".
  if (key == "out_time_us" || key == "out_time_ms") {
    if (std::optional<double> micro = Number(value); micro && *micro >= 0)
      m_position = *micro / 1e6;
    return std::nullopt;
  }
  if (key != "progress" || m_duration <= 0) return std::nullopt;
  const double fraction = value == "end" ? 1.0 : std::clamp(m_position / m_duration, 0.0, 1.0);
  // Starting from -1 lets a first fraction of 0 through; after that only a rise counts. With a
  // length of 10, position 2500000 gives 2.5 seconds and 0.25, and a second block there gives
  // nothing.
  if (fraction <= m_reported) return std::nullopt;
  m_reported = fraction;
  return fraction;
}

}  // namespace kovi::threads
