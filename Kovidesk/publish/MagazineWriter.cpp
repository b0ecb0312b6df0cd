#include "Kovidesk/publish/MagazineWriter.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <memory>
#include <vector>

#include "Kovidesk/publish/PayloadReader.h"
#include "Kovidesk/publish/ReleaseTrailer.h"
#include "format/MagazineDigests.h"
#include "format/MagazineFormat.h"
#include "language/PrintableText.h"
#include "platform/FileCopy.h"
#include "platform/WriteAll.h"

namespace kovi {

namespace {

constexpr size_t kBufferSize = 128 << 10;
// How much of one file is copied between two looks at the author's cancel.
constexpr uint64_t kCopyStep = 8 << 20;
constexpr uint64_t kLimit = INT32_MAX;

// One file to append: where it is, and its size when the folder was walked.
struct PayloadFile {
  std::string path;
  uint64_t size = 0;
};

// The files below folder in the order of a depth-first walk of the folders as the file system
// lists them, a sub-folder's files taken where the sub-folder is listed. Links are followed to
// files only, so a link can never lead the walk in a circle.
void ListPayload(const std::string& folder, std::vector<PayloadFile>& out) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    std::string path = folder + "/" + name;
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) continue;
    if (S_ISLNK(info.st_mode) && (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)))
      continue;
    if (S_ISDIR(info.st_mode))
      ListPayload(path, out);
    else if (S_ISREG(info.st_mode))
      out.push_back({std::move(path), static_cast<uint64_t>(info.st_size)});
  }
  closedir(dir);
}

std::string NameOf(const CKoviProject& project, const std::string& path) {
  size_t cut = project.m_strPayloadRoot.size() + 1;
  return cut < path.size() ? path.substr(cut) : std::string();
}

// Appends the files and records their entries; digests, when given, receives each appended file's
// digest in the same order.
ReleaseResult AppendFiles(CKoviProject& project, int outFd, const std::vector<PayloadFile>& files,
                          const PayloadProgress& progress = {},
                          std::vector<platform::Sha256Digest>* digests = nullptr,
                          const std::function<bool()>& cancelled = {}) {
  auto stopped = [&cancelled] { return cancelled && cancelled(); };
  uint64_t total = 0, done = 0;
  std::vector<std::string> paths;
  for (const auto& file : files) {
    total += file.size;
    paths.push_back(file.path);
  }
  CPayloadReader reader(std::move(paths));
  for (size_t i = 0; i < files.size(); ++i) {
    const PayloadFile& file = files[i];
    if (stopped()) return ReleaseResult::Failure(ReleaseError::Cancelled);
    if (progress) progress(done, total);
    done += file.size;
    std::string name = NameOf(project, file.path);
    if (name.size() > kMaxEntryNameLength)
      return ReleaseResult::Failure(ReleaseError::NameTooLong, name);
    if (HasControlCharacters(name))
      return ReleaseResult::Failure(ReleaseError::NameHasControls, name);
    off_t offset = lseek(outFd, 0, SEEK_END);
    if (offset < 0) return ReleaseResult::Failure(ReleaseError::WriteFailed);
    std::optional<uint64_t> size = reader.Open(i);
    if (!size) continue;  // gone since it was listed: left out, as a missing medium is
    if (static_cast<uint64_t>(offset) + *size > kLimit)
      return ReleaseResult::Failure(ReleaseError::TooLarge);
    const uint8_t* data = nullptr;
    size_t got = 0;
    uint64_t sinceLook = 0;
    bool copied = true;
    while ((copied = reader.NextPiece(data, got)) && got > 0) {
      if (!(copied = platform::WriteAll(outFd, data, got))) break;
      if ((sinceLook += got) >= kCopyStep) {
        sinceLook = 0;
        if (stopped()) return ReleaseResult::Failure(ReleaseError::Cancelled);
      }
    }
    if (!copied) return ReleaseResult::Failure(ReleaseError::WriteFailed, file.path);
    if (digests) digests->push_back(reader.Digest());
    project.m_entries.push_back(
        MakeDirectoryEntry(static_cast<int32_t>(*size), static_cast<int32_t>(offset), name));
  }
  if (progress) progress(total, total);
  return ReleaseResult::Success();
}

// The digest table as the payload's last file, after every file it lists (the entries so far,
// digests[i] of entry i).
ReleaseResult AppendDigestTable(CKoviProject& project, int outFd,
                                const std::vector<platform::Sha256Digest>& digests) {
  if (digests.size() != project.m_entries.size())
    return ReleaseResult::Failure(ReleaseError::WriteFailed);
  std::string table;
  for (size_t i = 0; i < digests.size(); ++i) {
    const DirectoryEntry& entry = project.m_entries[i];
    table += DigestTableLine(entry.name.data(), entry.size, digests[i]);
  }
  off_t offset = lseek(outFd, 0, SEEK_END);
  if (offset < 0) return ReleaseResult::Failure(ReleaseError::WriteFailed);
  if (static_cast<uint64_t>(offset) + table.size() > kLimit)
    return ReleaseResult::Failure(ReleaseError::TooLarge);
  if (!platform::WriteAll(outFd, reinterpret_cast<const uint8_t*>(table.data()), table.size()))
    return ReleaseResult::Failure(ReleaseError::WriteFailed);
  project.m_entries.push_back(MakeDirectoryEntry(static_cast<int32_t>(table.size()),
                                                 static_cast<int32_t>(offset), kDigestTableName));
  return ReleaseResult::Success();
}

}  // namespace

bool CopyBytes(int fromFd, int toFd, uint64_t size) {
  // A buffer of the size cat uses: it stays in the processor's cache, and measured against
  // copy_file_range and larger buffers it was the fastest way here.
  auto buffer = std::make_unique<uint8_t[]>(kBufferSize);
  uint64_t left = size;
  while (left > 0) {
    ssize_t got =
        ::read(fromFd, buffer.get(), static_cast<size_t>(std::min<uint64_t>(left, kBufferSize)));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;  // a failed read, or the source is shorter than it said
    if (!platform::WriteAll(toFd, buffer.get(), static_cast<size_t>(got))) return false;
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
  // A file of its own (a reflink or a kernel copy, never a link): the payload is appended to it.
  bool ok = platform::CloneOrCopyInto(in, out, static_cast<uint64_t>(info.st_size)) !=
            platform::Placed::Failed;
  ok = (::close(out) == 0) && ok;
  ::close(in);
  return ok;
}

ReleaseResult AppendFolder(CKoviProject& project, int outFd, const std::string& folder) {
  std::vector<PayloadFile> files;
  ListPayload(folder, files);
  return AppendFiles(project, outFd, files);
}

ReleaseResult AppendPayload(CKoviProject& project, const std::string& outputPath,
                            const std::string& folder, const PayloadProgress& progress,
                            const std::function<bool()>& cancelled) {
  project.m_entries.clear();
  int out = ::open(outputPath.c_str(), O_WRONLY | O_CLOEXEC);
  if (out < 0) return ReleaseResult::Failure(ReleaseError::WriteFailed, outputPath);
  off_t stubSize = lseek(out, 0, SEEK_END);

  // Everything that decides whether the file can be written at all is checked first, so a
  // payload the format cannot hold never leaves a half-written magazine behind.
  std::vector<PayloadFile> files;
  ListPayload(folder, files);
  // The digest table's name is the writer's own: a file of that name is never published.
  std::erase_if(files, [&](const PayloadFile& file) {
    return NameOf(project, file.path) == kDigestTableName;
  });
  // The table's entry, and its line for each file at most.
  uint64_t total = static_cast<uint64_t>(std::max<off_t>(stubSize, 0)) +
                   (files.size() + 1) * kDirectoryEntrySize + kTrailerSize;
  std::string longName;
  for (const auto& file : files) {
    std::string name = NameOf(project, file.path);
    total += file.size + DigestTableLine(name, static_cast<int64_t>(file.size), {}).size();
    if (name.size() > kMaxEntryNameLength && longName.empty()) longName = name;
  }
  ReleaseResult result;
  if (stubSize < 0)
    result = ReleaseResult::Failure(ReleaseError::WriteFailed, outputPath);
  else if (!longName.empty())
    result = ReleaseResult::Failure(ReleaseError::NameTooLong, longName);
  else if (total > kLimit)
    result = ReleaseResult::Failure(ReleaseError::TooLarge);
  std::vector<platform::Sha256Digest> digests;
  if (result.Ok()) result = AppendFiles(project, out, files, progress, &digests, cancelled);
  if (result.Ok()) result = AppendDigestTable(project, out, digests);

  off_t directory = result.Ok() ? lseek(out, 0, SEEK_END) : -1;
  if (result.Ok() &&
      (directory < 0 || static_cast<uint64_t>(directory) +
                                project.m_entries.size() * kDirectoryEntrySize + kTrailerSize >
                            kLimit))
    result =
        ReleaseResult::Failure(directory < 0 ? ReleaseError::WriteFailed : ReleaseError::TooLarge);
  if (result.Ok()) {
    std::vector<uint8_t> tail;
    tail.reserve(project.m_entries.size() * kDirectoryEntrySize + kTrailerSize);
    for (const auto& entry : project.m_entries) {
      auto bytes = EncodeDirectoryEntry(entry);
      tail.insert(tail.end(), bytes.begin(), bytes.end());
    }
    auto trailer = BuildTrailer(static_cast<int32_t>(directory), platform::NewGuid());
    tail.insert(tail.end(), trailer.begin(), trailer.end());
    if (!platform::WriteAll(out, tail.data(), tail.size()))
      result = ReleaseResult::Failure(ReleaseError::WriteFailed, outputPath);
  }
  if (::close(out) != 0 && result.Ok())
    result = ReleaseResult::Failure(ReleaseError::WriteFailed, outputPath);
  return result;
}

}  // namespace kovi
