// Small helpers shared by tests that set the environment or wait for another process.
#pragma once

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

// Built without windows (KOVI_GUI=OFF) the player is only its terminal part: it has no launcher
// and no window part, and carries no catalogues (it speaks the source language). Tests of those
// skip there, saying why. KOVI_TEST_PLAYER_WINDOW comes from the test's CMakeLists.txt.
#define KOVI_REQUIRE_PLAYER_WINDOW()                                                          \
  do {                                                                                        \
    if (!(KOVI_TEST_PLAYER_WINDOW))                                                           \
      GTEST_SKIP()                                                                            \
          << "built without windows (KOVI_GUI=OFF): the player has no launcher, window part " \
             "or catalogues";                                                                 \
  } while (false)

namespace kovi::test {

// Points an environment variable at a test value for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : m_name(name) {
    if (const char* old = std::getenv(name)) m_old = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (m_old)
      setenv(m_name, m_old->c_str(), 1);
    else
      unsetenv(m_name);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* m_name;
  std::optional<std::string> m_old;
};

// Polls condition every 10 ms until it holds or the time is up; the last answer counts.
template <class Condition>
bool WaitFor(Condition condition, int milliseconds = 5000) {
  for (int i = 0; i < milliseconds / 10; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return condition();
}

}  // namespace kovi::test
