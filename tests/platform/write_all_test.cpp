#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "TempFolder.h"
#include "platform/WriteAll.h"

namespace kovi::test {
namespace {

struct Channel {
  const char* name;
  std::function<bool(int ends[2])> open;
};

const Channel kChannels[] = {
    {"pipe", [](int ends[2]) { return pipe(ends) == 0; }},
    {"socket", [](int ends[2]) { return socketpair(AF_UNIX, SOCK_STREAM, 0, ends) == 0; }},
};

void Ignore(int) {}

// The reader takes a little at a time and signals the writer after each read, so the writer's
// calls keep being cut short or interrupted before a byte is out; every byte must still arrive once
// and in order.
TEST(WriteAllTest, EveryByteArrivesThroughShortAndInterruptedWrites) {
  struct sigaction interrupt {
  }, before{};
  interrupt.sa_handler = Ignore;  // no SA_RESTART: a blocked write returns early
  ASSERT_EQ(sigaction(SIGUSR1, &interrupt, &before), 0);
  std::string data(2 << 20, '\0');
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7 + i / 251);

  for (const Channel& channel : kChannels) {
    SCOPED_TRACE(channel.name);
    int ends[2];
    ASSERT_TRUE(channel.open(ends));
    std::atomic<bool> finished{false};
    bool written = false;
    std::thread writer([&] {
      written = platform::WriteAll(ends[1], data.data(), data.size());
      finished = true;
      close(ends[1]);
    });
    std::string arrived;
    char buffer[4096];
    for (;;) {
      ssize_t got = read(ends[0], buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      arrived.append(buffer, static_cast<size_t>(got));
      if (!finished) pthread_kill(writer.native_handle(), SIGUSR1);
    }
    writer.join();
    close(ends[0]);
    EXPECT_TRUE(written);
    EXPECT_EQ(arrived.size(), data.size());
    EXPECT_TRUE(arrived == data);
  }
  sigaction(SIGUSR1, &before, nullptr);
}

// A descriptor that cannot take the bytes is a false answer, never a SIGPIPE or an endless loop.
TEST(WriteAllTest, RefusedWritesAreFalse) {
  TempFolder here;
  WriteFile(here.path() / "read-only", "bytes");
  struct Case {
    const char* name;
    std::function<int()> open;
  };
  const Case cases[] = {
      {"socket whose peer is gone",
       [] {
         int ends[2];
         if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) return -1;
         close(ends[1]);
         return ends[0];
       }},
      {"file open for reading",
       [&] { return open((here.path() / "read-only").c_str(), O_RDONLY); }},
      {"closed descriptor", [] { return -1; }},
  };
  const std::string data(1 << 16, 'x');
  for (const Case& item : cases) {
    SCOPED_TRACE(item.name);
    int fd = item.open();
    EXPECT_FALSE(platform::WriteAll(fd, data.data(), data.size()));
    if (fd >= 0) close(fd);
  }
}

}  // namespace
}  // namespace kovi::test
