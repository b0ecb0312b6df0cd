/*
 * Cuts the pages into one run per worker and hands them out under a mutex, from the front of a
 * worker's own run or the back of the longest one left.
 */
#include "Kovidesk/pdf/PageStretches.h"

#include <algorithm>

namespace kovi {

CPageStretches::CPageStretches(size_t pages, unsigned workers) {
  const size_t count = std::max(workers, 1u);
  size_t first = 0;
  for (size_t i = 0; i < count; ++i) {
    // 10 pages for 4 workers give lengths 3, 3, 2 and 2.
    const size_t length = pages / count + (i < pages % count ? 1 : 0);
    m_stretches.push_back({first, first + length});
    first += length;
  }
}

std::optional<size_t> CPageStretches::Next(unsigned worker) {
  std::lock_guard lock(m_mutex);
  if (worker < m_stretches.size()) {
    Stretch& own = m_stretches[worker];
    if (own.next < own.end) return own.next++;
  }
  auto most = std::max_element(
      m_stretches.begin(), m_stretches.end(),
      [](const Stretch& a, const Stretch& b) { return a.end - a.next < b.end - b.next; });
  if (most == m_stretches.end() || most->next == most->end) return {};
  return --most->end;
}

}  // namespace kovi
