#include "Kovidesk/project/ProjectArchive.h"

#include <errno.h>
#include <fcntl.h>
#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <system_error>
#include <utility>
#include <vector>

#include "Kovidesk/project/ArchiveEntryName.h"
#include "Kovidesk/project/DeflatePool.h"
#include "language/PrintableText.h"
#include "platform/AtomicFile.h"

namespace fs = std::filesystem;

namespace kovi {

namespace {

// The texts name "sizes.zip" and "folders.zip" whatever the archive is called.
constexpr const char* kCreateFailed = "* Failed to create empty zipped file.";
constexpr const char* kAddFailed = "* Failed to add ";
constexpr const char* kCloseFailed = "* Failed to close sizes.zip";
constexpr const char* kOpenFailed = "* Failed to open folders.zip";
constexpr const char* kBaseDirFailed = "* Failed to set base dir for folders.zip";
constexpr const char* kIndexFailed = "* Failed to get index of folders.zip";
constexpr const char* kEntryFailed = "* Failed to get index %i of folders.zip";
constexpr const char* kContainsItself = "* Failed to unpack %s: the archive contains itself";

constexpr size_t kBufferSize = 1 << 20;

std::string Replace(std::string text, std::string_view token, std::string_view value) {
  size_t at = text.find(token);
  if (at != std::string::npos) text.replace(at, token.size(), value);
  return text;
}

bool HasNonAscii(std::string_view name) {
  return std::any_of(name.begin(), name.end(), [](char c) { return (c & 0x80) != 0; });
}

zip_fileinfo FileInfoFor(const struct stat& st) {
  zip_fileinfo info{};
  struct tm local {};
  time_t when = st.st_mtime;
  localtime_r(&when, &local);
  if (local.tm_year < 80) {
    local = {};
    local.tm_year = 80;
    local.tm_mday = 1;
  }
  info.tmz_date.tm_sec = static_cast<uInt>(local.tm_sec);
  info.tmz_date.tm_min = static_cast<uInt>(local.tm_min);
  info.tmz_date.tm_hour = static_cast<uInt>(local.tm_hour);
  info.tmz_date.tm_mday = static_cast<uInt>(local.tm_mday);
  info.tmz_date.tm_mon = static_cast<uInt>(local.tm_mon);
  info.tmz_date.tm_year = static_cast<uInt>(local.tm_year + 1900);
  return info;
}

// How an added file is to be compressed: decided by the caller, or chosen from its name and its
// first bytes.
enum class Choice { Deflate, Store, ByContent };

// Adds one file under entryName. Nested archives are stored as they are: compressing them again
// would only cost time.
bool AddFile(zipFile zip, const std::string& source, const std::string& entryName, Choice choice,
             std::vector<char>& buffer, const IModalServices& ui) {
  // Non-blocking, so that a pipe among the files cannot stall the packing; only files are added.
  int fd = open(source.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  FILE* in = nullptr;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || (in = fdopen(fd, "rb")) == nullptr) {
    close(fd);
    return false;
  }
  zip_fileinfo info = FileInfoFor(st);
  // Bit 11: the entry name is UTF-8, so other tools show it correctly.
  uLong flags = HasNonAscii(entryName) ? 0x800 : 0;
  int zip64 = static_cast<uint64_t>(st.st_size) >= 0xffffffffULL ? 1 : 0;
  // The first buffer is read before the entry is opened, so its bytes can choose the method.
  size_t got = fread(buffer.data(), 1, buffer.size(), in);
  bool stored = choice == Choice::Store;
  if (choice == Choice::ByContent) {
    stored = ChooseCompression(entryName, reinterpret_cast<const unsigned char*>(buffer.data()),
                               got) == Compression::Store;
  }
  int rc = zipOpenNewFileInZip4_64(zip, entryName.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                   stored ? 0 : Z_DEFLATED, stored ? 0 : Z_DEFAULT_COMPRESSION, 0,
                                   -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, 0,
                                   flags, zip64);
  bool ok = rc == ZIP_OK;
  for (bool first = true; ok; first = false) {
    if (ui.CancelRequested()) {
      ok = false;
      break;
    }
    if (!first) got = fread(buffer.data(), 1, buffer.size(), in);
    if (got > 0 && zipWriteInFileInZip(zip, buffer.data(), static_cast<unsigned>(got)) != ZIP_OK) {
      ok = false;
    }
    if (got < buffer.size()) {
      if (ferror(in)) ok = false;
      break;
    }
  }
  if (rc == ZIP_OK && zipCloseFileInZip(zip) != ZIP_OK) ok = false;
  fclose(in);
  return ok;
}

// Writes a file deflated (or read, to be stored) ahead as an entry, without minizip compressing it.
bool AddDeflated(zipFile zip, const DeflatedFile& file, const std::string& entryName) {
  zip_fileinfo info = FileInfoFor(file.st);
  uLong flags = HasNonAscii(entryName) ? 0x800 : 0;
  // A stored file goes through minizip's ordinary path, which checksums it as it copies; deflated
  // bytes are written raw with the checksum taken from the file.
  bool stored = file.method == Compression::Store;
  if (zipOpenNewFileInZip4_64(zip, entryName.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                              stored ? 0 : Z_DEFLATED, stored ? 0 : Z_DEFAULT_COMPRESSION,
                              stored ? 0 : 1, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY,
                              nullptr, 0, 0, flags, 0) != ZIP_OK) {
    return false;
  }
  bool ok = true;
  for (size_t done = 0; ok && done < file.data.size(); done += kBufferSize) {
    size_t n = std::min(kBufferSize, file.data.size() - done);
    ok = zipWriteInFileInZip(zip, file.data.data() + done, static_cast<unsigned>(n)) == ZIP_OK;
  }
  if (stored) return zipCloseFileInZip(zip) == ZIP_OK && ok;
  return zipCloseFileInZipRaw64(zip, file.size, file.crc) == ZIP_OK && ok;
}

// A unique empty file in folder, for a nested archive too big to be built in memory.
std::string MakeScratchFile(const fs::path& folder, const std::string& stem) {
  std::string pattern = (folder / ("." + stem + ".zip.XXXXXX")).string();
  int fd = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) return {};
  close(fd);
  return pattern;
}

uint64_t FolderSize(const fs::path& folder) {
  uint64_t total = 0;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code sizeError;
    if (it->is_regular_file(sizeError)) total += it->file_size(sizeError);
  }
  return total;
}

// Bytes that are never cleared: a nested archive overwrites what the one before it left. Large
// pages spare most of the page faults of touching a big buffer for the first time.
struct ScratchBuffer {
  struct Unmap {
    uint64_t size;
    void operator()(char* p) const { munmap(p, size); }
  };
  std::unique_ptr<char, Unmap> bytes{nullptr, Unmap{0}};
  uint64_t capacity = 0;

  // Room for at least size bytes, keeping the first keep bytes; false when there is no memory.
  bool Grow(uint64_t size, uint64_t keep) {
    if (size <= capacity) return true;
    uint64_t wanted = std::max(size, capacity * 2);
    void* p = mmap(nullptr, wanted, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return false;
    madvise(p, wanted, MADV_HUGEPAGE);
    std::unique_ptr<char, Unmap> bigger(static_cast<char*>(p), Unmap{wanted});
    if (keep > 0) memcpy(bigger.get(), bytes.get(), keep);
    bytes = std::move(bigger);
    capacity = wanted;
    return true;
  }
};

// minizip output into a scratch buffer; length is where this archive ends.
struct MemorySink {
  ScratchBuffer& storage;
  uint64_t length = 0;
  uint64_t pos = 0;

  static zlib_filefunc64_def Functions(MemorySink* sink) {
    zlib_filefunc64_def functions{};
    functions.zopen64_file = [](voidpf opaque, const void*, int) -> voidpf { return opaque; };
    functions.zread_file = [](voidpf, voidpf stream, void* buf, uLong size) -> uLong {
      auto* self = static_cast<MemorySink*>(stream);
      uint64_t left = self->pos < self->length ? self->length - self->pos : 0;
      uLong n = static_cast<uLong>(std::min<uint64_t>(size, left));
      if (n > 0) memcpy(buf, self->storage.bytes.get() + self->pos, n);
      self->pos += n;
      return n;
    };
    functions.zwrite_file = [](voidpf, voidpf stream, const void* buf, uLong size) -> uLong {
      auto* self = static_cast<MemorySink*>(stream);
      uint64_t end = self->pos + size;
      if (!self->storage.Grow(end, self->length)) return 0;
      memcpy(self->storage.bytes.get() + self->pos, buf, size);
      self->pos = end;
      self->length = std::max(self->length, end);
      return size;
    };
    functions.ztell64_file = [](voidpf, voidpf stream) -> ZPOS64_T {
      return static_cast<MemorySink*>(stream)->pos;
    };
    functions.zseek64_file = [](voidpf, voidpf stream, ZPOS64_T offset, int origin) -> long {
      auto* self = static_cast<MemorySink*>(stream);
      uint64_t from = origin == ZLIB_FILEFUNC_SEEK_SET   ? 0
                      : origin == ZLIB_FILEFUNC_SEEK_CUR ? self->pos
                                                         : self->length;
      if (offset > self->length || from > self->length - offset) return -1;
      self->pos = from + offset;
      return 0;
    };
    functions.zclose_file = [](voidpf, voidpf) -> int { return 0; };
    functions.zerror_file = [](voidpf, voidpf) -> int { return 0; };
    functions.opaque = sink;
    return functions;
  }
};

bool AddBytes(zipFile zip, std::string_view bytes, const std::string& entryName,
              const struct stat& st) {
  zip_fileinfo info = FileInfoFor(st);
  uLong flags = HasNonAscii(entryName) ? 0x800 : 0;
  int zip64 = bytes.size() >= 0xffffffffULL ? 1 : 0;
  if (zipOpenNewFileInZip4_64(zip, entryName.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, 0, 0,
                              0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, 0,
                              flags, zip64) != ZIP_OK) {
    return false;
  }
  bool ok = true;
  for (size_t done = 0; ok && done < bytes.size(); done += kBufferSize) {
    size_t n = std::min(kBufferSize, bytes.size() - done);
    ok = zipWriteInFileInZip(zip, bytes.data() + done, static_cast<unsigned>(n)) == ZIP_OK;
  }
  return zipCloseFileInZip(zip) == ZIP_OK && ok;
}

struct Packer {
  Packer(IModalServices& ui, fs::path scratchFolder, uint64_t inMemoryNestLimit)
      : ui(ui), scratchFolder(std::move(scratchFolder)), inMemoryNestLimit(inMemoryNestLimit) {}

  IModalServices& ui;
  fs::path scratchFolder;  // where nested archives too big for memory are built
  // Building a nested archive in memory spares its bytes a round trip through the disk.
  uint64_t inMemoryNestLimit;
  std::vector<char> buffer = std::vector<char>(kBufferSize);
  // One per nesting depth, reused by sibling folders; a deque keeps the outer levels' storage in
  // place while deeper levels are added.
  std::deque<ScratchBuffer> storage;
  DeflatePool pool;
  // Bytes of the folder's files, all of them and those packed so far, for the progress window.
  uint64_t totalBytes = 0, packedBytes = 0;
  // Whether every file went in and every level was closed, and what the system said first.
  bool whole = true;
  int systemError = 0;

  // Called right after a failed step, while errno is still the failed call's.
  void Failed() {
    if (whole) systemError = errno;
    whole = false;
  }

  // Packs folder into zip (none when the archive could not be created) and closes it.
  void PackTo(const fs::path& folder, zipFile zip, size_t depth = 0) {
    if (zip == nullptr) {
      Failed();
      // Every later step would fail in its turn: one message is enough.
      ui.ShowMessage(kCreateFailed);
      return;
    }

    std::vector<fs::directory_entry> entries;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      entries.push_back(*it);
    }
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
      return a.path().filename() < b.path().filename();
    });

    // Small files are deflated ahead by the pool and written here in order. Reading ahead stops
    // at a folder, so nothing is held while the levels below are packed.
    std::vector<std::unique_ptr<DeflatedFile>> ahead(entries.size());
    size_t considered = 0, aheadFiles = 0;
    uint64_t aheadBytes = 0;
    auto readAhead = [&](size_t from) {
      considered = std::max(considered, from);
      for (; considered < entries.size() && aheadFiles < kDeflateAheadFiles &&
             aheadBytes < kDeflateAheadBytes;
           ++considered) {
        const fs::directory_entry& entry = entries[considered];
        std::error_code statusError;
        if (entry.is_directory(statusError)) break;
        if (!entry.is_regular_file(statusError)) continue;
        uint64_t size = entry.file_size(statusError);
        if (statusError || size > kDeflateAheadFileLimit) continue;
        ahead[considered] = std::make_unique<DeflatedFile>();
        ahead[considered]->source = entry.path().string();
        ahead[considered]->expected = size;
        aheadFiles += 1;
        aheadBytes += size;
        pool.Submit(ahead[considered].get());
      }
    };

    for (size_t i = 0; i < entries.size() && !ui.CancelRequested(); ++i) {
      readAhead(i);
      const fs::directory_entry& entry = entries[i];
      const std::string name = entry.path().filename().string();
      std::error_code statusError;
      // Linked folders are not followed: a link back up would never end.
      if (entry.is_symlink(statusError) && entry.is_directory(statusError)) continue;
      if (entry.is_directory(statusError)) {
        if (!AddFolder(zip, entry.path(), name + ".zip", depth) && !ui.CancelRequested()) {
          Failed();
          ui.ShowMessage(kAddFailed + name + ".zip");
        }
        continue;
      }
      std::unique_ptr<DeflatedFile> file = std::move(ahead[i]);
      if (file) {
        pool.Finish(file.get());
        aheadFiles -= 1;
        aheadBytes -= file->expected;
      }
      bool added = file && file->ok
                       ? AddDeflated(zip, *file, name)
                       : AddFile(zip, entry.path().string(), name, Choice::ByContent, buffer, ui);
      if (!added && !ui.CancelRequested()) {
        Failed();
        ui.ShowMessage(kAddFailed + name);
      }
      std::error_code sizeError;
      packedBytes += entry.is_regular_file(sizeError) ? entry.file_size(sizeError) : 0;
      ui.ReportProgress(std::min(packedBytes, totalBytes), totalBytes);
    }
    // A cancel leaves files read ahead: the pool must let go of them before they are freed.
    for (std::unique_ptr<DeflatedFile>& file : ahead) {
      if (file) pool.Withdraw(file.get());
    }

    if (zipClose(zip, nullptr) != ZIP_OK) {
      Failed();
      ui.ShowMessage(kCloseFailed);
    }
  }

  // A folder becomes an archive of its own, stored as it is under entryName.
  bool AddFolder(zipFile zip, const fs::path& folder, const std::string& entryName, size_t depth) {
    struct stat st {};
    if (stat(folder.c_str(), &st) != 0) return false;
    uint64_t size = FolderSize(folder);
    if (storage.size() <= depth) storage.resize(depth + 1);
    // Deflate never grows data by more than a small fraction; headers come on top.
    if (size <= inMemoryNestLimit && storage[depth].Grow(size + size / 64 + 65536, 0)) {
      MemorySink sink{storage[depth]};
      zlib_filefunc64_def functions = MemorySink::Functions(&sink);
      PackTo(folder, zipOpen2_64(entryName.c_str(), APPEND_STATUS_CREATE, nullptr, &functions),
             depth + 1);
      return AddBytes(zip, std::string_view(sink.storage.bytes.get(), sink.length), entryName, st);
    }
    std::string nested = MakeScratchFile(scratchFolder, folder.filename().string());
    if (nested.empty()) return false;
    PackTo(folder, zipOpen64(nested.c_str(), APPEND_STATUS_CREATE), depth + 1);
    bool added = AddFile(zip, nested, entryName, Choice::Store, buffer, ui);
    unlink(nested.c_str());
    return added;
  }
};

// An archive as a byte range of a file: the whole file, or a nested archive stored uncompressed
// inside its parent, which is then read where it lies instead of being extracted first.
struct ArchiveBytes {
  std::string path;
  uint64_t base = 0;
  uint64_t size = 0;
};

struct WindowStream {
  FILE* file;
  uint64_t base, size, pos, filePos;
};

zlib_filefunc64_def WindowFunctions(const ArchiveBytes* bytes) {
  zlib_filefunc64_def functions{};
  functions.zopen64_file = [](voidpf opaque, const void*, int mode) -> voidpf {
    if ((mode & ZLIB_FILEFUNC_MODE_WRITE) != 0) return nullptr;
    auto* range = static_cast<const ArchiveBytes*>(opaque);
    FILE* file = fopen(range->path.c_str(), "rbe");
    if (file == nullptr) return nullptr;
    return new WindowStream{file, range->base, range->size, 0, UINT64_MAX};
  };
  functions.zread_file = [](voidpf, voidpf stream, void* buf, uLong size) -> uLong {
    auto* w = static_cast<WindowStream*>(stream);
    uint64_t left = w->pos < w->size ? w->size - w->pos : 0;
    size_t want = static_cast<size_t>(std::min<uint64_t>(size, left));
    if (want == 0) return 0;
    if (w->filePos != w->base + w->pos) {
      if (fseeko(w->file, static_cast<off_t>(w->base + w->pos), SEEK_SET) != 0) return 0;
    }
    size_t got = fread(buf, 1, want, w->file);
    w->pos += got;
    w->filePos = w->base + w->pos;
    return static_cast<uLong>(got);
  };
  functions.zwrite_file = [](voidpf, voidpf, const void*, uLong) -> uLong { return 0; };
  functions.ztell64_file = [](voidpf, voidpf stream) -> ZPOS64_T {
    return static_cast<WindowStream*>(stream)->pos;
  };
  functions.zseek64_file = [](voidpf, voidpf stream, ZPOS64_T offset, int origin) -> long {
    auto* w = static_cast<WindowStream*>(stream);
    uint64_t from = origin == ZLIB_FILEFUNC_SEEK_SET   ? 0
                    : origin == ZLIB_FILEFUNC_SEEK_CUR ? w->pos
                                                       : w->size;
    if (offset > w->size || from > w->size - offset) return -1;
    w->pos = from + offset;
    return 0;
  };
  functions.zclose_file = [](voidpf, voidpf stream) -> int {
    auto* w = static_cast<WindowStream*>(stream);
    int rc = fclose(w->file);
    delete w;
    return rc;
  };
  functions.zerror_file = [](voidpf, voidpf stream) -> int {
    return ferror(static_cast<WindowStream*>(stream)->file);
  };
  functions.opaque = const_cast<ArchiveBytes*>(bytes);
  return functions;
}

// The folder an archive unpacks into: its path cut before the last full stop of its file name.
std::optional<fs::path> TargetFolder(const fs::path& archive) {
  std::string name = archive.filename().string();
  size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return std::nullopt;
  return archive.parent_path() / name.substr(0, dot);
}

bool SameContent(const ArchiveBytes& a, const ArchiveBytes& b) {
  if (a.size != b.size) return false;
  FILE* fa = fopen(a.path.c_str(), "rbe");
  FILE* fb = fopen(b.path.c_str(), "rbe");
  bool same = fa != nullptr && fb != nullptr &&
              fseeko(fa, static_cast<off_t>(a.base), SEEK_SET) == 0 &&
              fseeko(fb, static_cast<off_t>(b.base), SEEK_SET) == 0;
  std::vector<char> bufA(1 << 16), bufB(1 << 16);
  for (uint64_t left = a.size; same && left > 0;) {
    size_t want = static_cast<size_t>(std::min<uint64_t>(left, bufA.size()));
    same = fread(bufA.data(), 1, want, fa) == want && fread(bufB.data(), 1, want, fb) == want &&
           memcmp(bufA.data(), bufB.data(), want) == 0;
    left -= want;
  }
  if (fa != nullptr) fclose(fa);
  if (fb != nullptr) fclose(fb);
  return same;
}

struct Unpacker {
  Unpacker(IModalServices& ui, const UnpackLimits& limits, const UnpackBudget& budget,
           const EntryReuse& reuse)
      : ui(ui), limits(limits), budget(budget), reuse(reuse) {}

  IModalServices& ui;
  const UnpackLimits& limits;
  const UnpackBudget budget;
  const EntryReuse& reuse;
  std::vector<ArchiveBytes> open;  // the archives being unpacked, outermost first
  fs::path root;                   // the outermost archive's folder: names are shown from there
  bool complete = true;            // every entry, at every level, came out
  UnpackStop stop = UnpackStop::None;
  uint64_t written = 0;        // bytes this unpacking has on the disk now
  uint64_t entries = 0;        // entries met at every level
  std::vector<fs::path> made;  // files and folders that were not there before, in order
  std::vector<char> buffer = std::vector<char>(kBufferSize);
  // Bytes of the outermost archive file, all of them and those whose entries are done, for the
  // progress window. Levels stored in place count through their own entries.
  uint64_t totalBytes = 0, doneBytes = 0;

  bool Stopped() const { return stop != UnpackStop::None; }

  // Gives the whole archive up: one message, and nothing more is written.
  void Stop(UnpackStop why, std::string_view name) {
    if (Stopped()) return;
    stop = why;
    complete = false;
    ui.ShowMessage(UnpackStopMessage(why, limits, budget, Printable(name)), MessageIcon::Error);
  }

  // Removes what this unpacking made, newest first.
  void RemoveWhatWasMade() {
    for (auto it = made.rbegin(); it != made.rend(); ++it) {
      std::error_code ignored;
      fs::remove_all(*it, ignored);  // links inside are removed, never followed
    }
    made.clear();
  }

  void EntryDone(const ArchiveBytes& level, const unz_file_info64& info) {
    if (level.path != open.front().path) return;  // a level extracted to a file of its own
    doneBytes = std::min<uint64_t>(totalBytes, doneBytes + info.compressed_size);
    ui.ReportProgress(doneBytes, totalBytes);
  }

  // Unpacks bytes into target, creating it when missing; false when it cannot be created.
  bool Unpack(const ArchiveBytes& bytes, const fs::path& target) {
    std::error_code ec;
    fs::file_status status = fs::symlink_status(target, ec);
    // A linked folder could lead anywhere: only a real folder is a target.
    if (fs::exists(status) && !fs::is_directory(status)) return false;
    if (!fs::exists(status)) {
      if (!fs::create_directory(target, ec)) return false;
      made.push_back(target);
    }

    zlib_filefunc64_def functions = WindowFunctions(&bytes);
    unzFile zip = unzOpen2_64(bytes.path.c_str(), &functions);
    if (zip == nullptr) {
      complete = false;
      ui.ShowMessage(kOpenFailed);
      ui.ShowMessage(kBaseDirFailed);
    }
    uint64_t count = 0;
    unz_global_info64 global{};
    if (zip != nullptr && unzGetGlobalInfo64(zip, &global) == UNZ_OK) {
      count = global.number_entry;
    } else {
      complete = false;
      ui.ShowMessage(kIndexFailed);
    }
    // What the archive claims is enough to refuse it; what it holds is counted below.
    if (count > limits.entries || entries + count > limits.entries) Stop(UnpackStop::Entries, {});

    // The names this level has put on the disk: no entry may replace another's file.
    std::set<std::string> names;
    open.push_back(bytes);
    for (uint64_t i = 0; i < count && !Stopped(); ++i) {
      if (ui.CancelRequested()) {
        complete = false;
        break;
      }
      unz_file_info64 info{};
      std::optional<std::string> name = CurrentEntry(zip, i == 0, info);
      if (!name) {
        // Entries are read in order: the ones after a broken one cannot be reached.
        complete = false;
        ui.ShowMessage(Replace(kEntryFailed, "%i", std::to_string(i)));
        break;
      }
      if (++entries > limits.entries) {
        Stop(UnpackStop::Entries, {});
        break;
      }
      std::optional<std::string> readable = EntryNameAsUtf8(*name, info.flag);
      if (!readable) {
        Stop(UnpackStop::UndecodableName, *name);
        break;
      }
      std::string safe = SafeEntryName(*readable);
      if (safe.empty()) continue;
      fs::path extracted = target / safe;
      bool nested = extracted.extension() == ".zip";
      // A nested archive lands on its folder's name.
      const std::string lands = nested ? extracted.stem().string() : safe;
      if (!names.insert(lands).second) {
        Stop(UnpackStop::DuplicateName, (target / lands).lexically_relative(root).string());
        break;
      }
      if (nested) {
        if (std::optional<ArchiveBytes> inPlace = StoredRange(zip, info, bytes)) {
          UnpackNested(*inPlace, extracted);
          continue;
        }
      }
      if (!nested && open.size() > 1 && Reused(info, extracted)) {
        EntryDone(bytes, info);
        continue;
      }
      const bool extractedWhole = Extract(zip, extracted, *readable);
      if (!extractedWhole) complete = false;
      if (extractedWhole && nested) {
        std::error_code sizeError;
        uint64_t size = fs::file_size(extracted, sizeError);
        if (!sizeError) UnpackNested(ArchiveBytes{extracted.string(), 0, size}, extracted);
        if (unlink(extracted.c_str()) == 0 && !sizeError) written -= std::min(written, size);
      }
      EntryDone(bytes, info);
    }
    open.pop_back();

    if (zip == nullptr || unzClose(zip) != UNZ_OK) ui.ShowMessage(kCloseFailed);
    return true;
  }

  // Whether the hook put the entry's file in place.
  bool Reused(const unz_file_info64& info, const fs::path& destination) {
    if (!reuse) return false;
    std::error_code ec;
    const bool there = fs::exists(fs::symlink_status(destination, ec));
    if (!reuse(destination.lexically_relative(root).generic_string(),
               static_cast<uint32_t>(info.crc), info.uncompressed_size, destination.string()))
      return false;
    if (!there) made.push_back(destination);
    return true;
  }

  // The current entry's bytes within the archive, when they are the nested archive itself:
  // stored uncompressed, not encrypted, and inside the parent's range.
  static std::optional<ArchiveBytes> StoredRange(unzFile zip, const unz_file_info64& info,
                                                 const ArchiveBytes& parent) {
    if (info.compression_method != 0 || (info.flag & 1) != 0 ||
        info.compressed_size != info.uncompressed_size) {
      return std::nullopt;
    }
    if (unzOpenCurrentFile(zip) != UNZ_OK) return std::nullopt;
    uint64_t offset = unzGetCurrentFileZStreamPos64(zip);
    unzCloseCurrentFile(zip);
    if (offset > parent.size || info.compressed_size > parent.size - offset) return std::nullopt;
    return ArchiveBytes{parent.path, parent.base + offset, info.compressed_size};
  }

  void UnpackNested(const ArchiveBytes& nested, const fs::path& asFile) {
    const std::string name = asFile.filename().string();
    // Whatever is left out here leaves the archive incomplete.
    const bool before = std::exchange(complete, false);
    if (static_cast<int>(open.size()) >= limits.nesting) {
      Stop(UnpackStop::Nesting, name);
      return;
    }
    for (const ArchiveBytes& outer : open) {
      if (SameContent(outer, nested)) {
        ui.ShowMessage(Replace(kContainsItself, "%s", Printable(name)));
        return;
      }
    }
    complete = true;
    std::optional<fs::path> target = TargetFolder(asFile);
    const bool unpacked = target && Unpack(nested, *target);
    complete = before && unpacked && complete;
  }

  static std::optional<std::string> CurrentEntry(unzFile zip, bool first, unz_file_info64& info) {
    if ((first ? unzGoToFirstFile(zip) : unzGoToNextFile(zip)) != UNZ_OK) return std::nullopt;
    if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
      return std::nullopt;
    }
    std::string name(info.size_filename, '\0');
    if (unzGetCurrentFileInfo64(zip, &info, name.data(), static_cast<uLong>(name.size()), nullptr,
                                0, nullptr, 0) != UNZ_OK) {
      return std::nullopt;
    }
    return name;
  }

  // Counts bytes coming out of an entry against the limits: the total on the disk, and the
  // entry's own bytes out against the compressed bytes read for it. False once past one.
  bool Admit(uint64_t got, uint64_t entryOut, uint64_t entryIn, const std::string& name) {
    written += got;
    if (written > budget.bytes) {
      Stop(budget.bound, name);
      return false;
    }
    if (entryOut > limits.ratioFromBytes &&
        entryOut / std::max<uint64_t>(entryIn, 1) >= limits.ratio) {
      Stop(UnpackStop::Ratio, name);
      return false;
    }
    return true;
  }

  // Writes the current entry to a new file in folder and renames it over destination only when
  // it is complete, so a damaged entry leaves no half file and a link at the destination is
  // replaced rather than written through.
  bool Extract(unzFile zip, const fs::path& destination, const std::string& name) {
    if (unzOpenCurrentFile(zip) != UNZ_OK) return false;
    // The compressed bytes minizip has read so far, whatever the headers say.
    const uint64_t firstByte = unzGetCurrentFileZStreamPos64(zip);
    // A working tree made again from the archive if lost: no sync.
    platform::CAtomicFile file(destination.string());
    file.SetMode(0644);
    bool ok = file.Opened();
    uint64_t entryOut = 0;
    while (ok) {
      if (ui.CancelRequested()) {
        ok = false;
        break;
      }
      int got = unzReadCurrentFile(zip, buffer.data(), static_cast<unsigned>(buffer.size()));
      if (got < 0) ok = false;
      if (got <= 0) break;
      entryOut += static_cast<uint64_t>(got);
      if (!Admit(static_cast<uint64_t>(got), entryOut,
                 unzGetCurrentFileZStreamPos64(zip) - firstByte, name)) {
        ok = false;
        break;
      }
      if (!file.Write({buffer.data(), static_cast<size_t>(got)})) ok = false;
    }
    if (unzCloseCurrentFile(zip) != UNZ_OK) ok = false;
    std::error_code ec;
    const bool there = fs::exists(fs::symlink_status(destination, ec));
    ok = ok && file.Commit(platform::Durability::Unsynced);
    if (ok && !there) made.push_back(destination);
    if (!ok) written -= std::min(written, entryOut);
    return ok;
  }
};

}  // namespace

std::string SafeEntryName(std::string_view name) {
  if (name.find('\0') != std::string_view::npos) return {};
  if (name.size() >= 2 && name[1] == ':' &&
      ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'))) {
    name.remove_prefix(2);
  }
  while (!name.empty() && (name.front() == '/' || name.front() == '\\')) name.remove_prefix(1);
  size_t cut = std::string_view::npos;
  for (std::string_view parent : {"\\..\\", "\\../", "/../", "/..\\"}) {
    size_t at = name.rfind(parent);
    if (at != std::string_view::npos && (cut == std::string_view::npos || at + 4 > cut))
      cut = at + 4;
  }
  if (cut != std::string_view::npos) name.remove_prefix(cut);
  size_t slash = name.rfind('/');
  if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
  if (name.empty() || name == "." || name == "..") return {};
  return std::string(name);
}

bool PackFolder(const std::string& folder, IModalServices& ui) {
  return PackFolder(folder, ui, kInMemoryNestLimit);
}

bool PackFolder(const std::string& folder, IModalServices& ui, uint64_t inMemoryNestLimit) {
  return PackFolder(folder, folder + ".zip", ui, inMemoryNestLimit);
}

bool PackFolder(const std::string& folder, const std::string& archive, IModalServices& ui,
                uint64_t inMemoryNestLimit) {
  PackOutcome ignored;
  return PackFolder(folder, archive, ui, ignored, inMemoryNestLimit);
}

bool PackFolder(const std::string& folder, const std::string& archive, IModalServices& ui,
                PackOutcome& outcome, uint64_t inMemoryNestLimit) {
  fs::path path(folder);
  Packer packer(ui, path.parent_path().empty() ? fs::path(".") : path.parent_path(),
                inMemoryNestLimit);
  packer.totalBytes = FolderSize(path);
  ui.ReportProgress(0, packer.totalBytes);
  packer.PackTo(path, zipOpen64(archive.c_str(), APPEND_STATUS_CREATE));
  outcome.whole = packer.whole && !ui.CancelRequested();
  outcome.systemError = packer.systemError;
  return !ui.CancelRequested();
}

bool UnpackArchive(const std::string& archive, IModalServices& ui, bool* complete) {
  UnpackOutcome outcome;
  const bool unpacked = UnpackArchive(archive, ui, UnpackLimits::FromEnvironment(), outcome);
  if (complete != nullptr) *complete = outcome.complete;
  return unpacked;
}

bool UnpackArchive(const std::string& archive, IModalServices& ui, const UnpackLimits& limits,
                   UnpackOutcome& outcome) {
  return UnpackArchive(archive, ui, limits, outcome, EntryReuse());
}

bool UnpackArchive(const std::string& archive, IModalServices& ui, const UnpackLimits& limits,
                   UnpackOutcome& outcome, const EntryReuse& reuse) {
  outcome = {};
  std::optional<fs::path> target = TargetFolder(archive);
  if (!target) return false;
  struct stat st {};
  ArchiveBytes bytes{archive, 0,
                     stat(archive.c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0};
  const fs::path measured = target->parent_path().empty() ? fs::path(".") : target->parent_path();
  Unpacker unpacker(ui, limits, BudgetFor(limits, bytes.size, measured.string()), reuse);
  unpacker.root = *target;
  unpacker.totalBytes = bytes.size;
  ui.ReportProgress(0, bytes.size);
  if (!unpacker.Unpack(bytes, *target)) return false;
  if (unpacker.Stopped()) unpacker.RemoveWhatWasMade();
  ui.ReportProgress(bytes.size, bytes.size);
  unlink(archive.c_str());
  outcome.complete = unpacker.complete;
  outcome.stop = unpacker.stop;
  return true;
}

}  // namespace kovi
