// A stand-in for the online client in tests. Started, it writes its arguments (one a line) to
// "launch.txt" beside itself, registers the window "kovi - [zentaro]", writes "ready", and then
// appends every message it receives to "messages.txt" as "tag size\n" + bytes + "\n". It ends
// after a minute at most, so a failed test cannot leave it behind for long.
#include <chrono>
#include <fstream>
#include <string>

#include "platform/ExecutablePath.h"
#include "platform/WindowRegistry.h"

int main(int argc, char** argv) {
  const std::string folder = kovi::platform::ExecutableFolder();
  {
    std::ofstream launch(folder + "launch.txt", std::ios::binary | std::ios::trunc);
    for (int i = 1; i < argc; ++i) launch << argv[i] << "\n";
  }
  kovi::platform::WindowEndpoint window;
  if (!window.Register("kovi - [zentaro]")) return 1;
  std::ofstream(folder + "ready") << window.Handle() << "\n";
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < end) {
    window.ServeOne(
        [&](uint64_t tag, std::string_view bytes) {
          std::ofstream out(folder + "messages.txt", std::ios::binary | std::ios::app);
          out << tag << " " << bytes.size() << "\n" << bytes << "\n";
        },
        500);
  }
  return 0;
}
