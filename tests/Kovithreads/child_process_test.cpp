#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "TempFolder.h"
#include "TestSupport.h"
#include "platform/ChildProcess.h"

using kovi::platform::CancelSignal;
using kovi::platform::ProgramOptions;
using kovi::platform::ProgramRun;
using kovi::platform::RunProgram;
using Outcome = ProgramRun::Outcome;
using namespace std::chrono_literals;

namespace {

struct Case {
  const char* what;
  std::vector<std::string> argv;
  Outcome outcome;
  int exitCode;
  std::string output;
  std::string errors;
};

}  // namespace

TEST(ChildProcessTest, RunsArgumentsAsGivenAndReportsHowTheProgramEnded) {
  const Case cases[] = {
      // Nothing is interpreted: no word splitting, no substitution, no second command.
      {"arguments reach the program untouched",
       {"printf", "%s|", "a b", "$(echo x)", "; rm -rf /", "*"},
       Outcome::Exited,
       0,
       "a b|$(echo x)|; rm -rf /|*|",
       ""},
      {"exit status and standard error",
       {"sh", "-c", "echo oops >&2; exit 3"},
       Outcome::Exited,
       3,
       "",
       "oops\n"},
      {"standard input is empty, not inherited", {"cat"}, Outcome::Exited, 0, "", ""},
      {"a program that is not there",
       {"kovi-no-such-program-here"},
       Outcome::FailedToStart,
       -1,
       "",
       ""},
      {"killed by a signal of its own", {"sh", "-c", "kill -KILL $$"}, Outcome::Killed, -1, "", ""},
      {"an empty vector", {}, Outcome::FailedToStart, -1, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramRun run = RunProgram(c.argv);
    EXPECT_EQ(run.outcome, c.outcome);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.output, c.output);
    EXPECT_EQ(run.errors, c.errors);
  }
}

TEST(ChildProcessTest, MuchOutputNeitherBlocksTheProgramNorGrowsWithoutBound) {
  ProgramOptions options;
  options.maxCapture = 1000;
  ProgramRun run =
      RunProgram({"sh", "-c", "head -c 3000000 /dev/zero | tr '\\0' a; printf END"}, options);
  ASSERT_TRUE(run.Succeeded());
  ASSERT_EQ(run.output.size(), 1000u);
  EXPECT_EQ(run.output.substr(997), "END");  // the end is kept: that is where the reason is
}

namespace {
// True once the process is gone or only a zombie waiting for its parent.
bool Ended(pid_t pid) {
  return kovi::test::WaitFor(
      [pid] {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string pidText, name, state;
        return !(stat >> pidText >> name >> state) || state == "Z";
      },
      10000);
}

// A program that marks a file in temp once it runs, then runs until it is stopped.
std::vector<std::string> MarkThenSleep(const kovi::test::TempFolder& temp) {
  return {"sh", "-c", "touch \"$0\"; exec sleep infinity", (temp.path() / "running").string()};
}

// Raises cancel once the program of MarkThenSleep runs, so that the raise finds it running.
std::thread RaiseOnceRunning(const kovi::test::TempFolder& temp, CancelSignal& cancel) {
  return std::thread([mark = temp.path() / "running", &cancel] {
    kovi::test::WaitFor([&] { return std::filesystem::exists(mark); }, 30000);
    cancel.Raise();
  });
}
}  // namespace

TEST(ChildProcessTest, TimeLimitKillsTheProgramAndWhatItStarted) {
  kovi::test::TempFolder temp;
  std::string pidFile = (temp.path() / "child.pid").string();
  ProgramOptions options;
  options.timeLimit = 300ms;
  auto started = std::chrono::steady_clock::now();
  // The shell starts a long sleep of its own: killing only the shell would leave it running.
  ProgramRun run =
      RunProgram({"sh", "-c", "sleep infinity & echo $! > \"$0\"; wait", pidFile}, options);
  EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
  EXPECT_EQ(run.outcome, Outcome::TimedOut);
  EXPECT_FALSE(run.Succeeded());
  pid_t grandchild = 0;
  std::ifstream(pidFile) >> grandchild;
  ASSERT_GT(grandchild, 0);
  EXPECT_TRUE(Ended(grandchild));
}

TEST(ChildProcessTest, CancelFromAnotherThreadStopsTheProgram) {
  CancelSignal cancel;
  EXPECT_FALSE(cancel.IsRaised());
  ProgramOptions options;
  options.cancel = &cancel;
  kovi::test::TempFolder temp;
  std::thread raiser = RaiseOnceRunning(temp, cancel);
  auto started = std::chrono::steady_clock::now();
  ProgramRun run = RunProgram(MarkThenSleep(temp), options);
  raiser.join();
  EXPECT_EQ(run.outcome, Outcome::Cancelled);
  EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
  EXPECT_TRUE(cancel.IsRaised());
  // Once raised it stays raised: a later run is stopped before it does anything lasting.
  EXPECT_EQ(RunProgram({"sleep", "30"}, options).outcome, Outcome::Cancelled);
}

// With no descriptor to spare when the signal is made, raising it still stops the program rather
// than letting it run out its time limit.
TEST(ChildProcessTest, CancelWorksWhenNoDescriptorWasLeftForTheSignal) {
  int lowestFree = open("/dev/null", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(lowestFree, 0);
  close(lowestFree);
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  rlimit tight = saved;
  tight.rlim_cur = static_cast<rlim_t>(lowestFree);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
  auto cancel = std::make_unique<CancelSignal>();
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
  ASSERT_LT(cancel->WaitHandle(), 0) << "the system still gave the signal a descriptor";

  ProgramOptions options;
  options.cancel = cancel.get();
  options.timeLimit = 15s;
  kovi::test::TempFolder temp;
  std::thread raiser = RaiseOnceRunning(temp, *cancel);
  ProgramRun run = RunProgram(MarkThenSleep(temp), options);
  raiser.join();
  EXPECT_EQ(run.outcome, Outcome::Cancelled);
  EXPECT_TRUE(cancel->IsRaised());
}
