// Notices a movie whose web process stopped answering, and says when to start it again and where.
// The engine's media pipeline has been seen to block the page's main thread for good right after a
// video began to load: from then on no script, key or click reached the movie, and only closing
// the window helped. The host asks the page a trivial question now and then; a page that leaves
// it unanswered for long is restarted at the spread the reader was on (the player names it with
// FSCommand "koviSpread"; it opens at "#spread=N"). A page that keeps freezing is left alone after
// a few restarts rather than restarted for ever. Time comes in from outside, so tests need no
// engine and no waiting.
#pragma once

#include <chrono>
#include <deque>
#include <optional>
#include <string>

namespace kovi {

struct FrozenMovieTiming {
  // How long an answered question is good for before the next one.
  std::chrono::milliseconds askEvery{2000};
  // How long a question may stay unanswered: longer than any work the movies do in one go.
  std::chrono::milliseconds patience{10000};
  // Restarts allowed within `restartWindow`.
  int restarts = 3;
  std::chrono::milliseconds restartWindow{std::chrono::minutes(10)};
};

class CFrozenMovieWatch {
 public:
  using Clock = std::chrono::steady_clock;
  enum class Step { Wait, Ask, Restart };

  explicit CFrozenMovieWatch(FrozenMovieTiming timing = {}) : m_timing(timing) {}

  // A page began to load: nothing is asked of it until it has loaded.
  void Loading();
  void Loaded(Clock::time_point now);
  // What to do now. Ask: ask the page (and report its answer to Answered); Restart: start the
  // page's process anew and load RestartUrl.
  Step Tick(Clock::time_point now);
  void Answered(Clock::time_point now);
  // The page's process ended by itself (crashed, or was ended for its memory): Restart or Wait.
  Step Ended(Clock::time_point now);
  // FSCommand "koviSpread": the spread being read; anything but a reading index is ignored.
  void Spread(const std::string& argument);
  // url with its fragment replaced by the spread last named, if any.
  std::string RestartUrl(const std::string& url) const;
  // True once the page froze more often than the restarts allowed; nothing is asked from then on.
  bool GaveUp() const { return m_gaveUp; }

 private:
  Step Restart(Clock::time_point now);

  FrozenMovieTiming m_timing;
  bool m_loaded = false;
  bool m_gaveUp = false;
  Clock::time_point m_lastAnswer{};
  std::optional<Clock::time_point> m_askedAt;
  std::deque<Clock::time_point> m_restarts;
  std::optional<unsigned> m_spread;
};

}  // namespace kovi
