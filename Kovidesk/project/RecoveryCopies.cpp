/*
 * Keeps one text file per session with the description last given to Write, and a lock file of the
 * same stem beside it. Write and Adopt go through HoldLock before they put a copy in place, so a
 * running session's copy is covered by a held lock from the moment it appears. LeftBehind reads
 * the other sessions' copies whose lock is free; Adopt or Remove then takes one of them, relying
 * on its file field. Format and Parse are the two ends of one file layout and must change
 * together.
 */
#include "Kovidesk/project/RecoveryCopies.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <system_error>

#include "platform/AtomicFile.h"

namespace fs = std::filesystem;

namespace kovi {

namespace {

constexpr const char* kFirstLine = "Kovidesk recovery copy 1";
constexpr const char* kCopyExtension = ".kvr";
constexpr const char* kLockExtension = ".lock";
constexpr const char* kEndOfHeader = "--";

std::string NewSessionName() {
  std::random_device random;
  char name[32];
  std::snprintf(name, sizeof name, "%08x%08x", random(), random());
  return name;
}

// True when nobody holds the lock of the copy named by stem (its maker is gone).
bool Abandoned(const fs::path& folder, const std::string& stem) {
  const std::string lock = (folder / (stem + kLockExtension)).string();
  // A lock file that cannot be opened counts as abandoned, so a copy that lost its lock file is
  // still offered.
  const int fd = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return true;
  // LOCK_NB makes a held lock fail at once instead of waiting for that maker to end. A lock won
  // here is only a probe: closing the descriptor lets it go.
  const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  ::close(fd);
  return free;
}

}  // namespace

CRecoveryCopies::CRecoveryCopies(std::string folder)
    : m_folder(std::move(folder)), m_session(NewSessionName()) {}

// The lock file is removed while the lock is still held, and only when no copy remains. With a
// copy left, closing the descriptor frees the lock, and LeftBehind in a later session can list the
// copy.
CRecoveryCopies::~CRecoveryCopies() {
  if (m_lockFd < 0) return;
  std::error_code ignored;
  // A copy still there outlives this object: only a maker that ends normally discards it.
  if (!HasCopy()) fs::remove(fs::path(m_folder) / (m_session + kLockExtension), ignored);
  ::close(m_lockFd);
}

std::string CRecoveryCopies::CopyFile() const {
  return (fs::path(m_folder) / (m_session + kCopyExtension)).string();
}

bool CRecoveryCopies::HasCopy() const {
  std::error_code ec;
  return fs::is_regular_file(CopyFile(), ec);
}

// Takes the lock on first need and keeps the descriptor open, since closing it would release the
// lock; later calls return at once.
bool CRecoveryCopies::HoldLock() {
  if (m_lockFd >= 0) return true;
  std::error_code ec;
  fs::create_directories(m_folder, ec);
  const std::string lock = (fs::path(m_folder) / (m_session + kLockExtension)).string();
  // O_CLOEXEC keeps the descriptor out of programs the maker starts: an inherited one would hold
  // the lock after the maker ended, and its copy would seem still in use.
  const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return false;
  }
  m_lockFd = fd;
  return true;
}

bool CRecoveryCopies::Write(const std::string& projectPath, const std::string& description,
                            const std::vector<std::string>& media, std::time_t now) {
  if (!HoldLock()) return false;
  RecoveryCopy copy;
  copy.projectPath = projectPath;
  copy.savedAt = now;
  copy.media = media;
  copy.description = description;
  platform::CAtomicFile file(CopyFile());
  file.SetMode(0600);  // the author's unsaved work, theirs alone
  return file.Write(Format(copy)) && file.Commit(platform::Durability::Synced);
}

// The lock stays held, so a later Write goes on under the same session name.
void CRecoveryCopies::Discard() { ::unlink(CopyFile().c_str()); }

std::vector<RecoveryCopy> CRecoveryCopies::LeftBehind() const {
  std::vector<RecoveryCopy> copies;
  std::error_code ec;
  // A missing folder sets ec, which ends the loop before its first step and gives an empty list.
  for (fs::directory_iterator it(m_folder, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& path = it->path();
    if (path.extension() != kCopyExtension || path.stem() == m_session) continue;
    if (!Abandoned(m_folder, path.stem().string())) continue;
    std::ifstream in(path, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::optional<RecoveryCopy> copy = Parse(text);
    if (!copy) continue;
    // The path is not part of the file's text, so it is filled in here for Adopt and Remove.
    copy->file = path.string();
    copies.push_back(std::move(*copy));
  }
  std::sort(copies.begin(), copies.end(),
            [](const RecoveryCopy& a, const RecoveryCopy& b) { return a.savedAt > b.savedAt; });
  return copies;
}

bool CRecoveryCopies::Adopt(const RecoveryCopy& copy) {
  // The lock comes before the rename: under this session's name without a held lock, the copy
  // would look abandoned to another maker. The rename replaces a copy this session already had.
  if (!HoldLock()) return false;
  if (::rename(copy.file.c_str(), CopyFile().c_str()) != 0) return false;
  std::error_code ignored;
  fs::remove(fs::path(copy.file).replace_extension(kLockExtension), ignored);
  return true;
}

void CRecoveryCopies::Remove(const RecoveryCopy& copy) {
  std::error_code ignored;
  fs::remove(copy.file, ignored);
  fs::remove(fs::path(copy.file).replace_extension(kLockExtension), ignored);
}

std::string CRecoveryCopies::Format(const RecoveryCopy& copy) {
  std::string text = std::string(kFirstLine) + "\n";
  // A line of the header holds one value: a name with a line break in it is not kept.
  auto line = [&text](const char* key, const std::string& value) {
    if (value.find_first_of("\r\n") == std::string::npos)
      text += std::string(key) + ": " + value + "\n";
  };
  line("project", copy.projectPath);
  line("time", std::to_string(static_cast<long long>(copy.savedAt)));
  for (const std::string& file : copy.media) line("media", file);
  text += std::string(kEndOfHeader) + "\n";
  text += copy.description;
  return text;
}

std::optional<RecoveryCopy> CRecoveryCopies::Parse(const std::string& text) {
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line) || line != kFirstLine) return std::nullopt;
  RecoveryCopy copy;
  bool ended = false;
  while (std::getline(in, line)) {
    if (line == kEndOfHeader) {
      ended = true;
      break;
    }
    // Splitting at the first ": " lets a value hold another one: "project: /a: b.kvd" gives the
    // path "/a: b.kvd". Lines without a separator and unknown keys are passed over.
    const size_t colon = line.find(": ");
    if (colon == std::string::npos) continue;
    const std::string key = line.substr(0, colon), value = line.substr(colon + 2);
    if (key == "project")
      copy.projectPath = value;
    else if (key == "time")
      copy.savedAt = static_cast<std::time_t>(std::strtoll(value.c_str(), nullptr, 10));
    else if (key == "media")
      copy.media.push_back(value);
  }
  // Without the "--" line the header was cut short, and nothing after it can be told apart as
  // description.
  if (!ended) return std::nullopt;
  const std::streampos body = in.tellg();
  if (body < 0) return std::nullopt;
  // The description is taken by offset, so its own line breaks and "--" lines survive. With "time:
  // 0" as the sole header line, the body starts at 25 + 8 + 3 = 36.
  copy.description = text.substr(static_cast<size_t>(body));
  if (copy.description.empty()) return std::nullopt;
  return copy;
}

std::string FormatRecoveryTime(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
  return text;
}

}  // namespace kovi
