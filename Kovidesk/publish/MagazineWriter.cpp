#include "Kovidesk/publish/MagazineWriter.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <memory>
#include <vector>

#include "Kovidesk/publish/MagazineFormat.h"

namespace kovi {

namespace {

constexpr size_t kBufferSize = 1 << 20;
constexpr size_t kKernelChunk = 64u << 20;
constexpr uint64_t kLimit = INT32_MAX;

bool WriteAllBytes(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    ssize_t done = ::write(fd, data, size);
    if (done < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += done;
    size -= static_cast<size_t>(done);
  }
  return true;
}

struct FolderItem {
  std::string path;
  bool isFolder = false;
};

// The folder's entries in the order the file system lists them. Links are followed to files
// only, so a link can never lead the walk in a circle.
std::vector<FolderItem> ListFolder(const std::string& folder) {
  std::vector<FolderItem> items;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return items;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    std::string path = folder + "/" + name;
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) continue;
    if (S_ISDIR(info.st_mode)) {
      items.push_back({path, true});
    } else if (S_ISREG(info.st_mode)) {
      items.push_back({path, false});
    } else if (S_ISLNK(info.st_mode) && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
      items.push_back({path, false});
    }
  }
  closedir(dir);
  return items;
}

struct Measure {
  uint64_t bytes = 0;
  uint64_t files = 0;
  std::string longName;
};

void MeasureFolder(const std::string& folder, size_t rootLength, Measure& measure) {
  for (const auto& item : ListFolder(folder)) {
    if (item.isFolder) {
      MeasureFolder(item.path, rootLength, measure);
      continue;
    }
    struct stat info {};
    if (stat(item.path.c_str(), &info) != 0) continue;
    measure.bytes += static_cast<uint64_t>(info.st_size);
    ++measure.files;
    std::string name = item.path.substr(std::min(rootLength, item.path.size()));
    if (name.size() > kMaxEntryNameLength && measure.longName.empty()) measure.longName = name;
  }
}

std::string NameOf(const CKoviProject& project, const std::string& path) {
  size_t cut = project.m_strPayloadRoot.size() + 1;
  return cut < path.size() ? path.substr(cut) : std::string();
}

}  // namespace

bool CopyBytes(int fromFd, int toFd, uint64_t size) {
  uint64_t left = size;
  bool kernel = true;
  while (left > 0 && kernel) {
    ssize_t done = copy_file_range(fromFd, nullptr, toFd, nullptr,
                                   static_cast<size_t>(std::min<uint64_t>(left, kKernelChunk)), 0);
    if (done < 0) {
      if (errno == EINTR) continue;
      // Not possible between these two files (another file system, an old kernel): copy by hand.
      if (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP ||
          errno == EBADF || errno == EPERM) {
        kernel = false;
        break;
      }
      return false;
    }
    if (done == 0) return false;  // the source is shorter than it said
    left -= static_cast<uint64_t>(done);
  }
  if (left == 0) return true;
  auto buffer = std::make_unique<uint8_t[]>(kBufferSize);
  while (left > 0) {
    ssize_t got = ::read(fromFd, buffer.get(), static_cast<size_t>(std::min<uint64_t>(left, kBufferSize)));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    if (!WriteAllBytes(toFd, buffer.get(), static_cast<size_t>(got))) return false;
    left -= static_cast<uint64_t>(got);
  }
  return true;
}

bool CopyWholeFile(const std::string& from, const std::string& to) {
  int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  struct stat info {};
  if (fstat(in, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(in);
    return false;
  }
  int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (out < 0) {
    ::close(in);
    return false;
  }
  bool ok = CopyBytes(in, out, static_cast<uint64_t>(info.st_size));
  ok = (::close(out) == 0) && ok;
  ::close(in);
  return ok;
}

ReleaseResult AppendFolder(CKoviProject& project, int outFd, const std::string& folder) {
  for (const auto& item : ListFolder(folder)) {
    if (item.isFolder) {
      ReleaseResult inner = AppendFolder(project, outFd, item.path);
      if (!inner.Ok()) return inner;
      continue;
    }
    std::string name = NameOf(project, item.path);
    if (name.size() > kMaxEntryNameLength) return ReleaseResult::Failure(ReleaseError::NameTooLong, name);
    off_t offset = lseek(outFd, 0, SEEK_END);
    if (offset < 0) return ReleaseResult::Failure(ReleaseError::WriteFailed);
    int in = ::open(item.path.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) continue;  // gone since it was listed: left out, as a missing medium is
    struct stat info {};
    if (fstat(in, &info) != 0) {
      ::close(in);
      continue;
    }
    uint64_t size = static_cast<uint64_t>(info.st_size);
    if (static_cast<uint64_t>(offset) + size > kLimit) {
      ::close(in);
      return ReleaseResult::Failure(ReleaseError::TooLarge);
    }
    bool copied = CopyBytes(in, outFd, size);
    ::close(in);
    if (!copied) return ReleaseResult::Failure(ReleaseError::WriteFailed, item.path);
    project.m_entries.push_back(
        MakeDirectoryEntry(static_cast<int32_t>(size), static_cast<int32_t>(offset), name));
  }
  return ReleaseResult::Success();
}

ReleaseResult AppendPayload(CKoviProject& project, const std::string& outputPath,
                            const std::string& folder) {
  project.m_entries.clear();
  int out = ::open(outputPath.c_str(), O_WRONLY | O_CLOEXEC);
  if (out < 0) return ReleaseResult::Failure(ReleaseError::WriteFailed, outputPath);
  off_t stubSize = lseek(out, 0, SEEK_END);

  // Everything that decides whether the file can be written at all is checked first, so a
  // payload the format cannot hold never leaves a half-written magazine behind.
  Measure measure;
  MeasureFolder(folder, project.m_strPayloadRoot.size() + 1, measure);
  uint64_t total = static_cast<uint64_t>(std::max<off_t>(stubSize, 0)) + measure.bytes +
                   measure.files * kDirectoryEntrySize + kTrailerSize;
  ReleaseResult result;
  if (stubSize < 0) result = ReleaseResult::Failure(ReleaseError::WriteFailed, outputPath);
  else if (!measure.longName.empty()) result = ReleaseResult::Failure(ReleaseError::NameTooLong, measure.longName);
  else if (total > kLimit) result = ReleaseResult::Failure(ReleaseError::TooLarge);
  if (result.Ok()) result = AppendFolder(project, out, folder);

  off_t directory = result.Ok() ? lseek(out, 0, SEEK_END) : -1;
  if (result.Ok() && (directory < 0 || static_cast<uint64_t>(directory) +
                                               project.m_entries.size() * kDirectoryEntrySize +
                                               kTrailerSize > kLimit))
    result = ReleaseResult::Failure(directory < 0 ? ReleaseError::WriteFailed : ReleaseError::TooLarge);
  if (result.Ok()) {
    std::vector<uint8_t> tail;
    tail.reserve(project.m_entries.size() * kDirectoryEntrySize + kTrailerSize);
    for (const auto& entry : project.m_entries) {
      auto bytes = EncodeDirectoryEntry(entry);
      tail.insert(tail.end(), bytes.begin(), bytes.end());
    }
    auto trailer = BuildTrailer(static_cast<int32_t>(directory), platform::NewGuid());
    tail.insert(tail.end(), trailer.begin(), trailer.end());
    if (!WriteAllBytes(out, tail.data(), tail.size()))
      result = ReleaseResult::Failure(ReleaseError::WriteFailed, outputPath);
  }
  if (::close(out) != 0 && result.Ok()) result = ReleaseResult::Failure(ReleaseError::WriteFailed, outputPath);
  return result;
}

}  // namespace kovi
