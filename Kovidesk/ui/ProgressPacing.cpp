/*
 * Counts nested work and, from the times its callers pass in, works out when a progress window
 * should appear, redraw or go.
 */
#include "Kovidesk/ui/ProgressPacing.h"

#include <algorithm>

namespace kovi::ui {

bool CProgressPacing::Begin(Clock::time_point now) {
  if (m_depth++ > 0) return false;
  m_shown = false;
  m_began = now;
  return true;
}

bool CProgressPacing::End() {
  // An End without a Begin is ignored.
  if (m_depth == 0) return false;
  return --m_depth == 0;
}

CProgressPacing::Step CProgressPacing::Report(Clock::time_point now) {
  if (m_depth == 0) return Step::Nothing;
  if (!m_shown) {
    if (now - m_began < kShowAfter) return Step::Nothing;
    m_shown = true;
    m_lastRedraw = now;
    return Step::Show;
  }
  if (now - m_lastRedraw < kRedrawEvery) return Step::Nothing;
  m_lastRedraw = now;
  return Step::Redraw;
}

int CProgressPacing::Permille(uint64_t done, uint64_t total) {
  if (total == 0) return -1;
  const long double fraction = static_cast<long double>(std::min(done, total)) / total;
  // 1 of 3 gives 333; 3 of 3 gives 1000, cut to 999.
  return std::min(999, static_cast<int>(fraction * 1000));
}

}  // namespace kovi::ui
