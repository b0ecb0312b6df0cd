/*
 * Starts a program with its output and errors on pipes, then sits in one poll loop until it exits,
 * its time runs out or the cancel signal is raised. The loop watches up to four descriptors: the
 * two pipes, the process and the cancel event. Leaving it without an exit kills the program's
 * whole group; after that the child is reaped, the pipes are drained a last time and the outcome
 * is filled in. A cancel signal is both a flag and a readable descriptor, and nothing here lowers
 * it, so it also stops a later run that is given it.
 */
#include "platform/ChildProcess.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>

extern char** environ;

namespace kovi::platform {

CancelSignal::CancelSignal() : m_fd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

CancelSignal::~CancelSignal() {
  if (m_fd >= 0) close(m_fd);
}

void CancelSignal::Raise() {
  // The flag goes up before the descriptor becomes readable, so a thread woken by the descriptor
  // already finds IsRaised true.
  m_raised.store(true);
  if (m_fd < 0) return;
  uint64_t one = 1;
  // The counter only grows; a failed write could only mean it is already huge, i.e. raised.
  [[maybe_unused]] ssize_t n = write(m_fd, &one, sizeof one);
}

bool CancelSignal::IsRaised() const { return m_raised.load(); }

namespace {

class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : m_fd(fd) {}
  ~Fd() { Reset(); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int Get() const { return m_fd; }
  void Reset(int fd = -1) {
    if (m_fd >= 0) close(m_fd);
    m_fd = fd;
  }

 private:
  int m_fd = -1;
};

// Keeps the last `limit` bytes of what a program wrote: the end of a log says why it failed.
void Append(std::string& to, const char* data, size_t n, size_t limit) {
  to.append(data, n);
  // With a limit of 65536 and 70000 bytes held, the first 4464 are dropped.
  if (to.size() > limit) to.erase(0, to.size() - limit);
}

// Reads what is there without blocking; false once the writing side is closed.
bool Drain(Fd& pipe, std::string& to, size_t limit, const OutputListener& listener = {}) {
  char buffer[8192];
  for (;;) {
    ssize_t n = read(pipe.Get(), buffer, sizeof buffer);
    if (n > 0) {
      if (listener) listener(std::string_view(buffer, static_cast<size_t>(n)));
      Append(to, buffer, static_cast<size_t>(n), limit);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return true;
    // End of file or a read error closes our end. The poll loop then leaves this pipe out; a
    // closed pipe left in would wake poll at once on every round.
    pipe.Reset();
    return false;
  }
}

// A result of -1 is no failure of the run: RunProgram then falls back to asking waitpid.
int OpenPidFd(pid_t pid) {
#ifdef SYS_pidfd_open
  return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#else
  (void)pid;
  return -1;
#endif
}

int WaitStatus(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

}  // namespace

ProgramRun RunProgram(const std::vector<std::string>& argv, const ProgramOptions& options) {
  ProgramRun run;
  // This and the other early returns before the program runs leave the outcome at FailedToStart.
  if (argv.empty() || argv.front().empty()) return run;

  int outPipe[2], errPipe[2];
  // Drain relies on the non-blocking read ends to come back when a pipe is empty. Close-on-exec
  // keeps all four ends out of programs that other threads start meanwhile.
  if (pipe2(outPipe, O_CLOEXEC | O_NONBLOCK) != 0) return run;
  Fd outRead(outPipe[0]), outWrite(outPipe[1]);
  if (pipe2(errPipe, O_CLOEXEC | O_NONBLOCK) != 0) return run;
  Fd errRead(errPipe[0]), errWrite(errPipe[1]);
  // The child's ends must block like any ordinary standard output.
  fcntl(outWrite.Get(), F_SETFL, 0);
  fcntl(errWrite.Get(), F_SETFL, 0);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, outWrite.Get(), 1);
  posix_spawn_file_actions_adddup2(&actions, errWrite.Get(), 2);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
#endif

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t noSignals, defaults;
  sigemptyset(&noSignals);
  sigemptyset(&defaults);
  // An ignored signal stays ignored across exec, and so does a blocked one, so the child gets
  // default actions and an empty mask whatever this process has set.
  for (int s : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGCHLD}) sigaddset(&defaults, s);
  posix_spawnattr_setsigmask(&attributes, &noSignals);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  // Zero makes the child the leader of a new group whose id is its own pid, which the kill of -pid
  // below depends on.
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  pid_t pid = -1;
  int spawned = posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // Our copies of the write ends must go, or the pipes would never report end of file.
  outWrite.Reset();
  errWrite.Reset();
  if (spawned != 0) return run;

  Fd pidFd(OpenPidFd(pid));
  const auto deadline = std::chrono::steady_clock::now() + options.timeLimit;
  const int cancelFd = options.cancel != nullptr ? options.cancel->WaitHandle() : -1;
  bool exited = false;
  ProgramRun::Outcome stopped = ProgramRun::Outcome::Exited;

  while (!exited) {
    // The cast drops fractions, so less than one millisecond left already counts as timed out.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      stopped = ProgramRun::Outcome::TimedOut;
      break;
    }
    pollfd fds[4];
    nfds_t count = 0;
    int outSlot = -1, errSlot = -1, pidSlot = -1, cancelSlot = -1;
    if (outRead.Get() >= 0) {
      outSlot = static_cast<int>(count);
      fds[count++] = {outRead.Get(), POLLIN, 0};
    }
    if (errRead.Get() >= 0) {
      errSlot = static_cast<int>(count);
      fds[count++] = {errRead.Get(), POLLIN, 0};
    }
    if (pidFd.Get() >= 0) {
      pidSlot = static_cast<int>(count);
      fds[count++] = {pidFd.Get(), POLLIN, 0};
    }
    if (cancelFd >= 0) {
      cancelSlot = static_cast<int>(count);
      fds[count++] = {cancelFd, POLLIN, 0};
    }
    // Without a process descriptor (an old kernel) the exit is noticed by asking every 20 ms;
    // a cancel signal without a descriptor is looked at as often.
    const bool askOften = pidFd.Get() < 0 || (options.cancel != nullptr && cancelFd < 0);
    // The wait never runs past the deadline: with 5000 ms left it is 1000, with 300 left it is
    // 300, and 20 in both cases when asking often.
    int wait = static_cast<int>(std::min<int64_t>(left.count(), askOften ? 20 : 1000));
    int ready = poll(fds, count, wait);
    if (ready < 0 && errno != EINTR) break;
    if (options.cancel != nullptr && cancelFd < 0 && options.cancel->IsRaised()) {
      stopped = ProgramRun::Outcome::Cancelled;
      break;
    }
    if (ready > 0) {
      if (outSlot >= 0 && fds[outSlot].revents != 0)
        Drain(outRead, run.output, options.maxCapture, options.onOutput);
      if (errSlot >= 0 && fds[errSlot].revents != 0) Drain(errRead, run.errors, options.maxCapture);
      // Looked at before the exit, so a run that is cancelled and ends in the same round is
      // reported as cancelled.
      if (cancelSlot >= 0 && fds[cancelSlot].revents != 0) {
        stopped = ProgramRun::Outcome::Cancelled;
        break;
      }
      // The child is only noticed here, not reaped; WaitStatus below still collects its status.
      if (pidSlot >= 0 && fds[pidSlot].revents != 0) exited = true;
    }
    if (pidFd.Get() < 0) {
      int status = 0;
      pid_t done = waitpid(pid, &status, WNOHANG);
      if (done == pid) {
        // Reaped here already: record it and skip the final wait.
        if (outRead.Get() >= 0) Drain(outRead, run.output, options.maxCapture, options.onOutput);
        if (errRead.Get() >= 0) Drain(errRead, run.errors, options.maxCapture);
        run.outcome = WIFEXITED(status) ? ProgramRun::Outcome::Exited : ProgramRun::Outcome::Killed;
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return run;
      }
    }
  }

  // The child has not been reaped yet, so its pid cannot have passed to another process. After a
  // normal exit nothing is killed, and programs it left behind run on.
  if (!exited) kill(-pid, SIGKILL);
  int status = WaitStatus(pid);
  // Whatever is still buffered; a grandchild holding the pipe open must not keep us waiting.
  if (outRead.Get() >= 0) Drain(outRead, run.output, options.maxCapture, options.onOutput);
  if (errRead.Get() >= 0) Drain(errRead, run.errors, options.maxCapture);

  if (!exited) {
    // Still Exited here means that poll itself failed and the program was killed for it, hence
    // Killed.
    run.outcome = stopped == ProgramRun::Outcome::Exited ? ProgramRun::Outcome::Killed : stopped;
    run.exitCode = -1;
  } else if (WIFEXITED(status)) {
    run.outcome = ProgramRun::Outcome::Exited;
    run.exitCode = WEXITSTATUS(status);
  } else {
    run.outcome = ProgramRun::Outcome::Killed;
  }
  return run;
}

}  // namespace kovi::platform
