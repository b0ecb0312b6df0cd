/*
 * Carries an export's files and picture copies over to the next export of the same project, in a
 * folder of its own described by a manifest. The constructor reads the last manifest into m_old;
 * the callback from Reuse() then starts an entry in m_new for each file it is asked about, placing
 * the kept file where checksum and size still match. PlaceCopies() and Made() add the picture
 * copies to those entries, so they do nothing useful for a file the callback has not seen. Keep()
 * comes last: it writes m_new out as the new manifest, clears away what that no longer names, and
 * has Bound() drop other projects' folders.
 */
#include "Kovidesk/publish/WebExportCache.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "Kovidesk/project/FolderOps.h"
#include "language/PrintableText.h"
#include "platform/AtomicFile.h"
#include "platform/FileCopy.h"
#include "platform/Sha256.h"

namespace fs = std::filesystem;

namespace kovi {

namespace {

// Raised whenever what the export makes of a file changes, so that older copies are not taken.
constexpr const char* kManifestHeader = "kovi web export cache 1";
constexpr const char* kManifestName = "manifest";
constexpr const char* kManifestEnd = "end";

// The modification time is in nanoseconds: 2 s and 5 ns become 2000000005.
struct Stat {
  uint64_t size = 0;
  int64_t mtime = 0;
};

// lstat does not follow links, so a symbolic link counts as no file here, like a folder or a
// missing path.
std::optional<Stat> StatOf(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return Stat{static_cast<uint64_t>(info.st_size),
              static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

// A name the manifest can carry on one line, between tabs.
bool Writable(const std::string& name) { return !name.empty() && !HasControlCharacters(name); }

// Empty fields are kept and a line without a tab gives one field, so the result is never empty and
// Load() may look at f[0] once the count fits.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  size_t from = 0;
  for (size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1)
    fields.push_back(line.substr(from, tab - from));
  fields.push_back(line.substr(from));
  return fields;
}

template <typename Number>
bool Parse(const std::string& text, Number& value, int base = 10) {
  // Twenty digits are enough for the largest 64-bit number, 18446744073709551615.
  if (text.empty() || text.size() > 20) return false;
  size_t used = 0;
  try {
    const unsigned long long parsed = std::stoull(text, &used, base);
    value = static_cast<Number>(parsed);
    // stoull would wrap "-1" round to a huge number and stop quietly at the first odd character,
    // hence the sign and length tests. Casting back catches what the target type cannot hold:
    // "1ffffffff" in base 16 does not fit a 32-bit checksum.
    return used == text.size() && text[0] != '-' && text[0] != '+' &&
           static_cast<unsigned long long>(value) == parsed;
  } catch (...) {
    return false;
  }
}

std::string ToHex(uint32_t value) {
  char text[9];
  std::snprintf(text, sizeof text, "%08x", value);
  return text;
}

// These names are joined to m_folder, so a slash or a leading dot, as in "..", must not lead out
// of it. Refusing the manifest's own name also spares it when Keep() removes unnamed files.
bool KeptName(const std::string& name) {
  return !name.empty() && name.find('/') == std::string::npos && name != kManifestName &&
         name[0] != '.';
}

}  // namespace

CWebExportCache::CWebExportCache(const std::string& folder, const std::string& project,
                                 uint64_t bound)
    : m_root(folder), m_bound(bound) {
  const platform::Sha256Digest digest = platform::Sha256Of(project.data(), project.size());
  m_folder = (fs::path(folder) / platform::HexDigest(digest).substr(0, 32)).string() + "/";
  // Load() fills both members as it reads, so a failure halfway leaves entries that must not be
  // used.
  if (!Load()) {
    m_old.clear();
    m_oldWidth = 0;
  }
}

// A manifest that does not read whole and right is no manifest at all.
bool CWebExportCache::Load() {
  std::ifstream in(m_folder + kManifestName, std::ios::binary);
  std::string line;
  if (!in || !std::getline(in, line) || line != kManifestHeader) return false;
  if (!std::getline(in, line) || !line.starts_with("width ") || !Parse(line.substr(6), m_oldWidth))
    return false;
  // A "C" line describes a copy of the picture in the nearest "E" line above it; one with no "E"
  // before it makes the manifest invalid.
  Entry* last = nullptr;
  // A manifest cut short may still end in a line that reads right: only its last line tells.
  bool ended = false;
  while (!ended && std::getline(in, line)) {
    if (line == kManifestEnd) {
      ended = true;
      continue;
    }
    const std::vector<std::string> f = Fields(line);
    if (f.size() == 7 && f[0] == "E") {
      Entry entry;
      if (!Parse(f[1], entry.crc, 16) || !Parse(f[2], entry.size) || !Parse(f[3], entry.mtime) ||
          !KeptName(f[4]) || (f[5] != "0" && f[5] != "1") || !Writable(f[6]))
        return false;
      entry.kept = f[4];
      entry.copiesKnown = f[5] == "1";
      last = &(m_old[f[6]] = entry);
    } else if (f.size() == 6 && f[0] == "C" && last != nullptr) {
      File file;
      if (!Parse(f[1], file.width) || !Parse(f[2], file.size) || !Parse(f[3], file.mtime) ||
          (f[4] != "-" && !KeptName(f[4])) || !Writable(f[5]))
        return false;
      // "-" marks the picture itself listed among its widths: there is no second file to keep, and
      // kept stays empty.
      if (f[4] != "-") file.kept = f[4];
      file.siteName = f[5];
      last->copies.push_back(file);
    } else {
      return false;
    }
  }
  return ended && !std::getline(in, line);
}

// A kept file may be a hard link, so a write through its other name would change it too; size and
// time are compared with the manifest to notice that.
bool CWebExportCache::Usable(const std::string& kept, uint64_t size, int64_t mtime) const {
  const std::optional<Stat> now = StatOf(m_folder + kept);
  return now && now->size == size && now->mtime == mtime;
}

// The callback holds this, so the cache must outlive it. The new entry is recorded before any
// test: when false is returned, Keep() still finds it with placed unset and takes the file from
// the resources.
EntryReuse CWebExportCache::Reuse() {
  return [this](const std::string& relative, uint32_t crc, uint64_t size,
                const std::string& destination) {
    Entry& entry = m_new[relative];
    entry = Entry();
    entry.crc = crc;
    entry.size = size;
    auto old = m_old.find(relative);
    if (old == m_old.end() || old->second.crc != crc || old->second.size != size ||
        !Usable(old->second.kept, size, old->second.mtime))
      return false;
    if (platform::LinkOrCopyReplacing(m_folder + old->second.kept, destination) ==
        platform::Placed::Failed)
      return false;
    entry = old->second;
    entry.placed = true;
    entry.copiesKnown = entry.copiesKnown && m_oldWidth > 0;
    return true;
  };
}

CachedCopies CWebExportCache::PlaceCopies(const std::string& site, const std::string& relative,
                                          int pageWidth) {
  // Set before any early return, since Keep() writes this width even when no copy is reused.
  m_width = pageWidth;
  auto it = m_new.find(relative);
  if (it == m_new.end() || !it->second.placed || !it->second.copiesKnown || pageWidth != m_oldWidth)
    return {};
  Entry& entry = it->second;
  // The site's file is the entry's own (a file of the same name from elsewhere is not).
  const std::optional<Stat> inSite = StatOf(site + "/" + relative);
  if (!inSite || inSite->size != entry.size) return {};
  // Known without copies means that the picture needs none, whereas the empty result above tells
  // the caller to make them.
  CachedCopies cached{true, std::nullopt};
  if (entry.copies.empty()) {
    entry.copiesPlaced = true;
    return cached;
  }
  PictureCopies copies{relative, {}};
  for (const File& file : entry.copies) {
    // If one copy cannot be placed, the whole set is given up and copiesPlaced stays unset; the
    // caller then makes the set anew and reports it to Made().
    if (!file.kept.empty() &&
        (!Usable(file.kept, file.size, file.mtime) ||
         platform::LinkOrCopyReplacing(m_folder + file.kept, site + "/" + file.siteName) ==
             platform::Placed::Failed))
      return {};
    copies.widths.push_back({file.width, file.siteName});
  }
  entry.copiesPlaced = true;
  cached.copies = std::move(copies);
  return cached;
}

// A null pointer is recorded as known with no copies, so the next export need not try this picture
// again. Sizes and times stay 0 until Keep() fills them in.
void CWebExportCache::Made(const std::string& picture, const PictureCopies* copies) {
  auto it = m_new.find(picture);
  if (it == m_new.end()) return;
  Entry& entry = it->second;
  entry.copiesKnown = true;
  entry.copiesPlaced = false;
  entry.copies.clear();
  if (copies == nullptr) return;
  for (const PictureWidth& width : copies->widths)
    entry.copies.push_back({width.width, width.file, {}, 0, 0});
}

std::string CWebExportCache::NewName() {
  // Every name still in use is on the disk.
  for (;;) {
    std::string name = "f" + std::to_string(::getpid()) + "-" + std::to_string(++m_names);
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(m_folder + name, ec))) return name;
  }
}

void CWebExportCache::Keep(const std::string& resources, const std::string& site) {
  std::error_code ec;
  fs::create_directories(m_folder, ec);
  if (ec) return;
  // A kept file is a new name for the export's own: linked when on one file system.
  auto keep = [this](const std::string& from, std::string& kept, uint64_t& size, int64_t& mtime) {
    const std::optional<Stat> source = StatOf(from);
    if (!source) return false;
    kept = NewName();
    if (platform::LinkOrCopyReplacing(from, m_folder + kept) == platform::Placed::Failed)
      return false;
    // The time recorded is the kept file's, not the source's, because that is what Usable() will
    // compare.
    const std::optional<Stat> now = StatOf(m_folder + kept);
    if (!now || now->size != source->size) return false;
    size = now->size;
    mtime = now->mtime;
    return true;
  };
  std::string manifest = std::string(kManifestHeader) + "\nwidth " + std::to_string(m_width) + "\n";
  std::set<std::string> named;
  uint64_t bytes = 0;
  for (auto& [relative, entry] : m_new) {
    if (!Writable(relative)) continue;
    if (!entry.placed) {
      uint64_t size = 0;
      // A file whose size is no longer the one staged is left out, as its checksum would not
      // describe it.
      if (!keep(resources + relative, entry.kept, size, entry.mtime) || size != entry.size)
        continue;
    }
    bool copiesKept = entry.copiesKnown;
    if (copiesKept && !entry.copiesPlaced) {
      for (File& file : entry.copies) {
        if (file.siteName == relative) continue;  // the picture itself
        if (!Writable(file.siteName) ||
            !keep(site + "/" + file.siteName, file.kept, file.size, file.mtime)) {
          // The picture keeps its "E" line with "0" and gets no "C" lines; copies already kept for
          // it are not named and go in the clearing below.
          copiesKept = false;
          break;
        }
      }
    }
    named.insert(entry.kept);
    bytes += entry.size;
    manifest += "E\t" + ToHex(entry.crc) + "\t" + std::to_string(entry.size) + "\t" +
                std::to_string(entry.mtime) + "\t" + entry.kept + "\t" + (copiesKept ? "1" : "0") +
                "\t" + relative + "\n";
    if (!copiesKept) continue;
    for (const File& file : entry.copies) {
      if (!file.kept.empty()) {
        named.insert(file.kept);
        bytes += file.size;
      }
      manifest += "C\t" + std::to_string(file.width) + "\t" + std::to_string(file.size) + "\t" +
                  std::to_string(file.mtime) + "\t" + (file.kept.empty() ? "-" : file.kept) + "\t" +
                  file.siteName + "\n";
    }
  }
  // Too big to keep: the next export makes everything, as the first did.
  if (bytes > m_bound) {
    DeleteFolder(m_folder.substr(0, m_folder.size() - 1));
    return;
  }
  manifest += std::string(kManifestEnd) + "\n";
  platform::CAtomicFile file(m_folder + kManifestName);
  // Old files are removed only after the new manifest is in place, so until then the old one still
  // finds everything it names.
  if (!file.Write(manifest) || !file.Commit(platform::Durability::Unsynced)) return;
  for (fs::directory_iterator it(m_folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (KeptName(name) && !named.count(name)) ::unlink(it->path().c_str());
  }
  Bound();
}

// Every project's cache together within the bound: the ones exported longest ago go first.
void CWebExportCache::Bound() {
  struct Project {
    int64_t used;
    uint64_t bytes;
    fs::path folder;
  };
  std::vector<Project> projects;
  uint64_t total = 0;
  std::error_code ec;
  for (fs::directory_iterator it(m_root, ec), end; !ec && it != end; it.increment(ec)) {
    const std::optional<Stat> manifest = StatOf((it->path() / kManifestName).string());
    uint64_t bytes = 0;
    std::error_code inner;
    for (fs::directory_iterator file(it->path(), inner), last; !inner && file != last;
         file.increment(inner))
      if (const std::optional<Stat> one = StatOf(file->path().string())) bytes += one->size;
    total += bytes;
    // This project counts towards the total but is never a candidate for removal. A folder without
    // a manifest gets time 0 and so goes first.
    if (it->path().string() + "/" != m_folder)
      projects.push_back({manifest ? manifest->mtime : 0, bytes, it->path()});
  }
  std::sort(projects.begin(), projects.end(),
            [](const Project& a, const Project& b) { return a.used < b.used; });
  for (const Project& project : projects) {
    // With a bound of 100, this project at 40 and others at 50 (oldest) and 30, the total of 120
    // falls to 70 after one removal and the loop stops.
    if (total <= m_bound) break;
    DeleteFolder(project.folder.string());
    total -= std::min(total, project.bytes);
  }
}

}  // namespace kovi
