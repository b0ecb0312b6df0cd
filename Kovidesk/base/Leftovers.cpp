#include "Kovidesk/base/Leftovers.h"

#include <errno.h>
#include <signal.h>
#include <unistd.h>

#include <charconv>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace fs = std::filesystem;

namespace kovi {

namespace {

constexpr std::string_view kTreePrefix = "kovidesk-";
constexpr std::string_view kPartMark = ".part-";
constexpr size_t kUniqueLength = 6;  // what mkstemp and mkdtemp fill in

// The owner named by "PID-XXXXXX" at the end of name, after its prefix; 0 when there is none.
pid_t OwnerIn(std::string_view rest) {
  if (rest.size() < kUniqueLength + 2 || rest[rest.size() - kUniqueLength - 1] != '-') return 0;
  const std::string_view digits = rest.substr(0, rest.size() - kUniqueLength - 1);
  pid_t pid = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
  if (error != std::errc() || end != digits.data() + digits.size() || pid <= 0) return 0;
  return pid;
}

// Only a process that no longer exists is gone: one of another user still counts as running.
bool Gone(pid_t pid) { return pid != getpid() && kill(pid, 0) != 0 && errno == ESRCH; }

// Removes the entries of folder whose name is owned, by ownerOf, by a process that is gone.
template <class OwnerOf>
int RemoveOwnedBy(const std::string& folder, OwnerOf ownerOf) {
  int removed = 0;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const pid_t owner = ownerOf(it->path().filename().string());
    if (owner == 0 || !Gone(owner)) continue;
    std::error_code ignored;
    // Links inside are removed, never followed.
    if (fs::remove_all(it->path(), ignored) > 0) ++removed;
  }
  return removed;
}

}  // namespace

std::string OwnerMark() { return std::to_string(getpid()) + "-"; }

std::string TemporaryFolder() {
  std::error_code ec;
  fs::path temp = fs::temp_directory_path(ec);
  return ec ? std::string("/tmp") : temp.string();
}

int RemoveLeftoverTrees(const std::string& folder) {
  return RemoveOwnedBy(folder, [](std::string_view name) -> pid_t {
    return name.starts_with(kTreePrefix) ? OwnerIn(name.substr(kTreePrefix.size())) : 0;
  });
}

int RemoveLeftoverParts(const std::string& folder) {
  return RemoveOwnedBy(folder, [](std::string_view name) -> pid_t {
    const size_t mark = name.rfind(kPartMark);
    return mark == std::string_view::npos || mark == 0
               ? 0
               : OwnerIn(name.substr(mark + kPartMark.size()));
  });
}

}  // namespace kovi
