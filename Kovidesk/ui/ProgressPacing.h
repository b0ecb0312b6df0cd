// When the progress window of long work appears and how often it is redrawn. Short work shows
// only the busy pointer: a window that flashes up for a moment is worse than none. Redrawing is
// kept to a few times a second, since each redraw lets the toolkit run.
#pragma once

#include <chrono>
#include <cstdint>

namespace kovi::ui {

class CProgressPacing {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kShowAfter{400};
  static constexpr std::chrono::milliseconds kRedrawEvery{100};

  enum class Step { Nothing, Show, Redraw };

  // Work begins; nested work belongs to the outermost. True for the outermost.
  bool Begin(Clock::time_point now);
  // Work ends; true when the outermost has ended (the window goes).
  bool End();
  // A report of how far the work is, at now: what the window should do.
  Step Report(Clock::time_point now);
  bool Running() const { return m_depth > 0; }

  // Thousandths done; 999 at most until the work ends, so the window never closes itself early.
  // -1 when the total is not known (the window then shows that it is alive without a fraction).
  static int Permille(uint64_t done, uint64_t total);

 private:
  int m_depth = 0;
  bool m_shown = false;
  Clock::time_point m_began{}, m_lastRedraw{};
};

}  // namespace kovi::ui
