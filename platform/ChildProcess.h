// Running another program and waiting for it: an argument vector handed straight to the program
// (no shell ever sees it), a time limit after which the program is killed, and a way for another
// thread to cut the wait short.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kovi::platform {

// A flag one thread raises and another waits on. RunProgram watches it, so a program in flight can
// be stopped from outside (for example when the maker shuts its worker down).
class CancelSignal {
 public:
  CancelSignal();
  ~CancelSignal();
  CancelSignal(const CancelSignal&) = delete;
  CancelSignal& operator=(const CancelSignal&) = delete;

  void Raise();
  bool IsRaised() const;
  // Readable once raised; -1 when the system gave no descriptor for it, and a waiter then has
  // to look at IsRaised itself.
  int WaitHandle() const { return m_fd; }

 private:
  int m_fd = -1;
  std::atomic<bool> m_raised{false};
};

struct ProgramRun {
  enum class Outcome {
    Exited,         // ran to its end; exitCode holds its status
    Killed,         // ended by a signal it did not ask for from us
    TimedOut,       // outlived its time limit and was killed
    Cancelled,      // the cancel signal was raised and it was killed
    FailedToStart,  // not found or not runnable
  };
  Outcome outcome = Outcome::FailedToStart;
  int exitCode = -1;
  std::string output;  // standard output, at most the last maxCapture bytes
  std::string errors;  // standard error, at most the last maxCapture bytes

  bool Succeeded() const { return outcome == Outcome::Exited && exitCode == 0; }
};

// Hears standard output as it arrives, in pieces of any size, on the waiting thread.
using OutputListener = std::function<void(std::string_view piece)>;

struct ProgramOptions {
  std::chrono::milliseconds timeLimit{std::chrono::minutes(10)};
  const CancelSignal* cancel = nullptr;
  size_t maxCapture = 64 * 1024;
  OutputListener onOutput = nullptr;  // optional; the output is captured all the same
};

// Runs argv[0] (looked up on PATH when it holds no "/") with argv as its arguments, standard
// input from /dev/null, and waits for it. The program gets a process group of its own, so a kill
// reaches anything it started. Never throws.
ProgramRun RunProgram(const std::vector<std::string>& argv, const ProgramOptions& options = {});

}  // namespace kovi::platform
