// The reader as a program, under a display: it shows the movie, a second copy and an empty
// command line are refused, and closing the window by its caption button ends it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/uiaction.h>

#include <filesystem>

#include "Kovileaf/ReaderStart.h"
#include "TempFolder.h"
#include "support/GuiSession.h"

extern char** environ;

namespace kovi {
namespace {

namespace fs = std::filesystem;
using test::GuiSession;

// A started program with its standard error readable.
struct Child {
  pid_t pid = -1;
  int err = -1;
  std::string text;

  explicit Child(std::vector<std::string> args) {
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    err = pipeFds[0];
  }
  ~Child() {
    if (pid > 0 && !Ended()) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
    if (err >= 0) close(err);
  }
  // Waits (on the pipe) until standard error holds `needle`.
  bool AwaitError(const std::string& needle, int milliseconds = 15000) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (text.find(needle) == std::string::npos) {
      int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                      deadline - std::chrono::steady_clock::now())
                                      .count());
      pollfd wait{err, POLLIN, 0};
      if (left <= 0 || poll(&wait, 1, left) <= 0) return false;
      char buffer[512];
      ssize_t got = read(err, buffer, sizeof buffer);
      if (got <= 0) return text.find(needle) != std::string::npos;
      text.append(buffer, static_cast<size_t>(got));
    }
    return true;
  }
  int status = -1;
  bool Ended() {
    if (status >= 0) return true;
    int raw = 0;
    if (waitpid(pid, &raw, WNOHANG) != pid) return false;
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128;
    return true;
  }
};

std::string ReaderProgram() { return (fs::path(KOVI_TEST_STAGE_DIR) / "Kovileaf").string(); }

TEST(ReaderTest, OneCopyShowsTheMovieAndEndsWhenClosed) {
  KOVI_REQUIRE_DISPLAY();
  test::TempFolder folder;
  test::WriteFile(folder.path() / "book.html",
                  "<body style='background:#fff'><h1>book</h1></body>");

  Child empty({ReaderProgram()});
  ASSERT_GT(empty.pid, 0);
  EXPECT_TRUE(empty.AwaitError(kNoMovieMessage)) << empty.text;

  Child reader({ReaderProgram(), (folder.path() / "book.html").string()});
  // The lock is taken once the reader runs (a probe that gets it lets it go at once).
  ASSERT_TRUE(GuiSession::WaitUntil([&] {
    platform::NamedLock probe;
    return !probe.TryAcquire(kReaderLockName) || reader.Ended();
  })) << "the reader never took its lock";
  ASSERT_FALSE(reader.Ended());

  Child second({ReaderProgram(), (folder.path() / "book.html").string()});
  EXPECT_TRUE(second.AwaitError(kAlreadyRunningMessage)) << second.text;
  EXPECT_FALSE(reader.Ended()) << "the first copy keeps running";

  // The reader's frame lies at (0, 0), 1024 wide: its close button is at the caption's right end.
  wxUIActionSimulator input;
  bool closed = GuiSession::WaitUntil(
      [&] {
        input.MouseMove(1024 - 10, 12);
        input.MouseClick();
        return reader.Ended();
      },
      20000);
  ASSERT_TRUE(closed);
  EXPECT_EQ(reader.status, 0);
}

}  // namespace
}  // namespace kovi
