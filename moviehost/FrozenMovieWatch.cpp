/*
 * A state machine driven by the times its caller passes in. Loaded starts the cycle, Tick turns a
 * quiet spell into a question and an overdue question into a restart, and Answered closes the
 * question.
 */
#include "moviehost/FrozenMovieWatch.h"

#include <charconv>

namespace kovi {

void CFrozenMovieWatch::Loading() {
  m_loaded = false;
  m_askedAt.reset();
}

void CFrozenMovieWatch::Loaded(Clock::time_point now) {
  m_loaded = true;
  m_askedAt.reset();
  m_lastAnswer = now;
}

CFrozenMovieWatch::Step CFrozenMovieWatch::Tick(Clock::time_point now) {
  if (!m_loaded || m_gaveUp) return Step::Wait;
  // With the default timing, a question asked at 12 s is still waited for at 21 s and leads to a
  // restart at 22 s.
  if (m_askedAt) return now - *m_askedAt >= m_timing.patience ? Restart(now) : Step::Wait;
  if (now - m_lastAnswer < m_timing.askEvery) return Step::Wait;
  m_askedAt = now;
  return Step::Ask;
}

void CFrozenMovieWatch::Answered(Clock::time_point now) {
  m_askedAt.reset();
  m_lastAnswer = now;
}

CFrozenMovieWatch::Step CFrozenMovieWatch::Ended(Clock::time_point now) {
  return m_gaveUp ? Step::Wait : Restart(now);
}

CFrozenMovieWatch::Step CFrozenMovieWatch::Restart(Clock::time_point now) {
  // Old restarts leave the count first. By default a fourth within ten minutes gives up, and
  // nothing here clears that state.
  while (!m_restarts.empty() && now - m_restarts.front() >= m_timing.restartWindow)
    m_restarts.pop_front();
  if (static_cast<int>(m_restarts.size()) >= m_timing.restarts) {
    m_gaveUp = true;
    return Step::Wait;
  }
  m_restarts.push_back(now);
  Loading();
  return Step::Restart;
}

void CFrozenMovieWatch::Spread(const std::string& argument) {
  unsigned value = 0;
  const char* end = argument.data() + argument.size();
  auto [at, error] = std::from_chars(argument.data(), end, value);
  // The whole argument must be a number: "3x" or "-1" keeps the earlier spread.
  if (!argument.empty() && error == std::errc() && at == end) m_spread = value;
}

std::string CFrozenMovieWatch::RestartUrl(const std::string& url) const {
  std::string base = url.substr(0, url.find('#'));
  return m_spread ? base + "#spread=" + std::to_string(*m_spread) : base;
}

}  // namespace kovi
