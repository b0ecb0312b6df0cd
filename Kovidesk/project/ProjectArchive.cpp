#include "Kovidesk/project/ProjectArchive.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include <minizip/unzip.h>
#include <minizip/zip.h>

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
constexpr const char* kTooDeep = "* Failed to unpack %s: archives nested too deep";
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

enum class Compression { Deflate, Store };

// Adds one file under entryName. Nested archives are stored as they are: compressing them again
// would only cost time.
bool AddFile(zipFile zip, const std::string& source, const std::string& entryName,
             Compression compression, std::vector<char>& buffer) {
  FILE* in = fopen(source.c_str(), "rb");
  if (in == nullptr) return false;
  struct stat st {};
  if (fstat(fileno(in), &st) != 0 || !S_ISREG(st.st_mode)) {
    fclose(in);
    return false;
  }
  zip_fileinfo info = FileInfoFor(st);
  // Bit 11: the entry name is UTF-8, so other tools show it correctly.
  uLong flags = HasNonAscii(entryName) ? 0x800 : 0;
  int zip64 = static_cast<uint64_t>(st.st_size) >= 0xffffffffULL ? 1 : 0;
  bool stored = compression == Compression::Store;
  int rc = zipOpenNewFileInZip4_64(zip, entryName.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                   stored ? 0 : Z_DEFLATED, stored ? 0 : Z_DEFAULT_COMPRESSION, 0,
                                   -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, 0,
                                   flags, zip64);
  bool ok = rc == ZIP_OK;
  while (ok) {
    size_t got = fread(buffer.data(), 1, buffer.size(), in);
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

// A unique empty file beside path, for an archive being built.
std::string MakeScratchFile(const fs::path& folder, const std::string& stem) {
  std::string pattern = (folder / ("." + stem + ".zip.XXXXXX")).string();
  int fd = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) return {};
  close(fd);
  return pattern;
}

struct Packer {
  IModalServices& ui;
  fs::path scratchFolder;  // where nested archives are built before they are added
  std::vector<char> buffer = std::vector<char>(kBufferSize);

  void Pack(const fs::path& folder, const std::string& archive) {
    zipFile zip = zipOpen64(archive.c_str(), APPEND_STATUS_CREATE);
    if (zip == nullptr) {
      ui.ShowMessage(kCreateFailed);
      return;
    }

    std::vector<fs::directory_entry> entries;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      entries.push_back(*it);
    }
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });

    for (const fs::directory_entry& entry : entries) {
      const std::string name = entry.path().filename().string();
      std::error_code statusError;
      // Linked folders are not followed: a link back up would never end.
      if (entry.is_symlink(statusError) && entry.is_directory(statusError)) continue;
      if (entry.is_directory(statusError)) {
        std::string nested = MakeScratchFile(scratchFolder, name);
        if (nested.empty()) {
          ui.ShowMessage(kAddFailed + name + ".zip");
          continue;
        }
        Pack(entry.path(), nested);
        if (!AddFile(zip, nested, name + ".zip", Compression::Store, buffer)) {
          ui.ShowMessage(kAddFailed + name + ".zip");
        }
        unlink(nested.c_str());
      } else if (!AddFile(zip, entry.path().string(), name, Compression::Deflate, buffer)) {
        ui.ShowMessage(kAddFailed + name);
      }
    }

    if (zipClose(zip, nullptr) != ZIP_OK) ui.ShowMessage(kCloseFailed);
  }
};

// The folder an archive unpacks into: its path cut before the last full stop of its file name.
std::optional<fs::path> TargetFolder(const fs::path& archive) {
  std::string name = archive.filename().string();
  size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return std::nullopt;
  return archive.parent_path() / name.substr(0, dot);
}

bool SameContent(const std::string& a, const std::string& b) {
  std::error_code ec;
  auto sizeA = fs::file_size(a, ec);
  if (ec) return false;
  auto sizeB = fs::file_size(b, ec);
  if (ec || sizeA != sizeB) return false;
  FILE* fa = fopen(a.c_str(), "rb");
  FILE* fb = fopen(b.c_str(), "rb");
  bool same = fa != nullptr && fb != nullptr;
  std::vector<char> bufA(1 << 16), bufB(1 << 16);
  while (same) {
    size_t ga = fread(bufA.data(), 1, bufA.size(), fa);
    size_t gb = fread(bufB.data(), 1, bufB.size(), fb);
    if (ga != gb || !std::equal(bufA.begin(), bufA.begin() + static_cast<long>(ga), bufB.begin())) {
      same = false;
    }
    if (ga < bufA.size()) break;
  }
  if (fa != nullptr) fclose(fa);
  if (fb != nullptr) fclose(fb);
  return same;
}

struct Unpacker {
  IModalServices& ui;
  std::vector<std::string> open;  // the archives being unpacked, outermost first
  std::vector<char> buffer = std::vector<char>(kBufferSize);

  bool Unpack(const std::string& archive) {
    std::optional<fs::path> target = TargetFolder(archive);
    if (!target) return false;
    std::error_code ec;
    fs::file_status status = fs::symlink_status(*target, ec);
    // A linked folder could lead anywhere: only a real folder is a target.
    if (fs::exists(status) && !fs::is_directory(status)) return false;
    if (!fs::exists(status) && !fs::create_directory(*target, ec)) return false;

    unzFile zip = unzOpen64(archive.c_str());
    if (zip == nullptr) {
      ui.ShowMessage(kOpenFailed);
      ui.ShowMessage(kBaseDirFailed);
    }
    uint64_t count = 0;
    unz_global_info64 global{};
    if (zip != nullptr && unzGetGlobalInfo64(zip, &global) == UNZ_OK) {
      count = global.number_entry;
    } else {
      ui.ShowMessage(kIndexFailed);
    }

    open.push_back(archive);
    for (uint64_t i = 0; i < count; ++i) {
      std::optional<std::string> name = CurrentEntryName(zip, i == 0);
      if (!name) {
        // Entries are read in order: the ones after a broken one cannot be reached.
        ui.ShowMessage(Replace(kEntryFailed, "%i", std::to_string(i)));
        break;
      }
      std::string safe = SafeEntryName(*name);
      if (safe.empty()) continue;
      fs::path extracted = *target / safe;
      if (!Extract(zip, *target, extracted)) continue;
      if (extracted.extension() == ".zip") UnpackNested(extracted.string(), safe);
    }
    open.pop_back();

    if (zip == nullptr || unzClose(zip) != UNZ_OK) ui.ShowMessage(kCloseFailed);
    unlink(archive.c_str());
    return true;
  }

  void UnpackNested(const std::string& nested, const std::string& name) {
    if (static_cast<int>(open.size()) >= kMaxArchiveNesting) {
      ui.ShowMessage(Replace(kTooDeep, "%s", name));
      return;
    }
    for (const std::string& outer : open) {
      if (SameContent(outer, nested)) {
        ui.ShowMessage(Replace(kContainsItself, "%s", name));
        return;
      }
    }
    Unpack(nested);
  }

  static std::optional<std::string> CurrentEntryName(unzFile zip, bool first) {
    if ((first ? unzGoToFirstFile(zip) : unzGoToNextFile(zip)) != UNZ_OK) return std::nullopt;
    unz_file_info64 info{};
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

  // Writes the current entry to a new file in folder and renames it over destination only when
  // it is complete, so a damaged entry leaves no half file and a link at the destination is
  // replaced rather than written through.
  bool Extract(unzFile zip, const fs::path& folder, const fs::path& destination) {
    if (unzOpenCurrentFile(zip) != UNZ_OK) return false;
    std::string scratch = (folder / ".kovi-unpack.XXXXXX").string();
    int out = mkostemp(scratch.data(), O_CLOEXEC);
    bool ok = out >= 0;
    while (ok) {
      int got = unzReadCurrentFile(zip, buffer.data(), static_cast<unsigned>(buffer.size()));
      if (got < 0) ok = false;
      if (got <= 0) break;
      for (int done = 0; ok && done < got;) {
        ssize_t put = write(out, buffer.data() + done, static_cast<size_t>(got - done));
        if (put <= 0) ok = false;
        else done += static_cast<int>(put);
      }
    }
    if (unzCloseCurrentFile(zip) != UNZ_OK) ok = false;
    if (out >= 0) {
      fchmod(out, 0644);
      if (close(out) != 0) ok = false;
      if (ok && rename(scratch.c_str(), destination.c_str()) != 0) ok = false;
      if (!ok) unlink(scratch.c_str());
    }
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
    if (at != std::string_view::npos && (cut == std::string_view::npos || at + 4 > cut)) cut = at + 4;
  }
  if (cut != std::string_view::npos) name.remove_prefix(cut);
  size_t slash = name.rfind('/');
  if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
  if (name.empty() || name == "." || name == "..") return {};
  return std::string(name);
}

bool PackFolder(const std::string& folder, IModalServices& ui) {
  fs::path path(folder);
  Packer packer{ui, path.parent_path().empty() ? fs::path(".") : path.parent_path()};
  packer.Pack(path, folder + ".zip");
  return true;
}

bool UnpackArchive(const std::string& archive, IModalServices& ui) {
  Unpacker unpacker{ui, {}};
  return unpacker.Unpack(archive);
}

}  // namespace kovi
