// When the host restarts a movie whose page stopped answering, and where it reopens: no engine,
// time handed in.
#include <gtest/gtest.h>

#include "moviehost/FrozenMovieWatch.h"

namespace kovi {
namespace {

using namespace std::chrono_literals;
using Step = CFrozenMovieWatch::Step;
using Clock = CFrozenMovieWatch::Clock;

const Clock::time_point kStart = Clock::time_point() + 1h;

// Runs the watch from `from` to `to` in steps of 100 ms; a question is answered `answerAfter`
// later when set. Returns the time of the first restart, if any.
std::optional<Clock::time_point> Watch(CFrozenMovieWatch& watch, Clock::time_point from,
                                       Clock::time_point to,
                                       std::optional<std::chrono::milliseconds> answerAfter,
                                       int* asked = nullptr) {
  std::optional<Clock::time_point> answerAt;
  for (auto now = from; now <= to; now += 100ms) {
    if (answerAt && now >= *answerAt) {
      watch.Answered(now);
      answerAt.reset();
    }
    switch (watch.Tick(now)) {
      case Step::Ask:
        if (asked) ++*asked;
        if (answerAfter) answerAt = now + *answerAfter;
        break;
      case Step::Restart:
        return now;
      case Step::Wait:
        break;
    }
  }
  return std::nullopt;
}

TEST(FrozenMovieWatchTest, APageThatAnswersIsAskedNowAndThenAndLeftAlone) {
  // Answers as slow as most of the patience still count.
  for (auto delay : {50ms, 9500ms}) {
    CFrozenMovieWatch watch;
    watch.Loaded(kStart);
    int asked = 0;
    EXPECT_EQ(Watch(watch, kStart, kStart + 5min, delay, &asked), std::nullopt) << delay.count();
    EXPECT_GT(asked, 10) << delay.count();
  }
}

TEST(FrozenMovieWatchTest, AQuestionLeftUnansweredForThePatienceRestartsThePage) {
  CFrozenMovieWatch watch({.askEvery = 2s, .patience = 10s});
  watch.Loaded(kStart);
  EXPECT_EQ(watch.Tick(kStart + 1s), Step::Wait);
  EXPECT_EQ(watch.Tick(kStart + 2s), Step::Ask);
  EXPECT_EQ(watch.Tick(kStart + 11999ms), Step::Wait);
  EXPECT_EQ(watch.Tick(kStart + 12s), Step::Restart);
  // The new page is not asked anything until it has loaded, however long that takes.
  EXPECT_EQ(Watch(watch, kStart + 12s, kStart + 2min, std::nullopt), std::nullopt);
  watch.Loaded(kStart + 2min);
  EXPECT_EQ(Watch(watch, kStart + 2min, kStart + 3min, std::nullopt), kStart + 2min + 12s);
}

TEST(FrozenMovieWatchTest, APageStillLoadingIsNeverAsked) {
  CFrozenMovieWatch watch;
  int asked = 0;
  EXPECT_EQ(Watch(watch, kStart, kStart + 2min, std::nullopt, &asked), std::nullopt);
  watch.Loaded(kStart + 2min);
  watch.Loading();
  EXPECT_EQ(Watch(watch, kStart + 2min, kStart + 4min, std::nullopt, &asked), std::nullopt);
  EXPECT_EQ(asked, 0);
}

TEST(FrozenMovieWatchTest, APageThatKeepsFreezingIsLeftAloneAfterTheRestartsAllowed) {
  FrozenMovieTiming timing{.askEvery = 2s, .patience = 10s, .restarts = 3, .restartWindow = 10min};
  // Freezes (or ends by itself) at once after every load: three restarts, then none.
  for (bool crashes : {false, true}) {
    CFrozenMovieWatch watch(timing);
    auto now = kStart;
    int restarts = 0;
    for (int load = 0; load < 6; ++load) {
      watch.Loaded(now);
      if (crashes) {
        now += 1s;
        if (watch.Ended(now) == Step::Restart) ++restarts;
      } else if (auto at = Watch(watch, now, now + 1min, std::nullopt)) {
        ++restarts;
        now = *at;
      } else {
        now += 1min;
      }
    }
    EXPECT_EQ(restarts, 3) << crashes;
    EXPECT_TRUE(watch.GaveUp()) << crashes;
    EXPECT_EQ(watch.Ended(now + 1h), Step::Wait) << crashes;
  }
  // Freezes far apart are each restarted.
  CFrozenMovieWatch watch(timing);
  auto now = kStart;
  for (int freeze = 0; freeze < 6; ++freeze) {
    watch.Loaded(now);
    auto at = Watch(watch, now, now + 1min, std::nullopt);
    ASSERT_TRUE(at) << freeze;
    now = *at + 5min;
  }
  EXPECT_FALSE(watch.GaveUp());
}

TEST(FrozenMovieWatchTest, TheRestartOpensAtTheSpreadLastNamed) {
  const std::string url = "kovi-player://magazine/";
  CFrozenMovieWatch watch;
  EXPECT_EQ(watch.RestartUrl(url), url) << "no spread named yet: the start";
  struct Case {
    const char* argument;
    const char* address;
  } cases[] = {
      {"3", "kovi-player://magazine/#spread=3"},
      {"0", "kovi-player://magazine/#spread=0"},
      {"12", "kovi-player://magazine/#spread=12"},
      {"", "kovi-player://magazine/#spread=12"},  // ignored: the last good one stays
      {"-1", "kovi-player://magazine/#spread=12"},
      {"4x", "kovi-player://magazine/#spread=12"},
      {"cover", "kovi-player://magazine/#spread=12"},
      {"99999999999999999999", "kovi-player://magazine/#spread=12"},
  };
  for (const auto& c : cases) {
    watch.Spread(c.argument);
    EXPECT_EQ(watch.RestartUrl(url), c.address) << c.argument;
    // An address that already names a spread (a page restarted before) gets the new one.
    EXPECT_EQ(watch.RestartUrl(url + "#spread=7"), c.address) << c.argument;
  }
}

}  // namespace
}  // namespace kovi
