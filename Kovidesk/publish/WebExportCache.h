// What a web export made, kept for the next export of the same project: every file of the project
// archive's nested levels as unpacked, and the smaller copies made of its pictures, in a folder of
// the per-user cache. Its manifest names each by the entry's path and the CRC-32 and size that the
// archive's central directory gives for free. An entry whose three are unchanged is linked from
// the cache instead of unpacked, and its copies instead of made again; a kept file whose size or
// modification time is no longer what the manifest says (written to through a link in a site) is
// not used. Losing or damaging the cache only costs time: the export then makes everything.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Kovidesk/project/ProjectArchive.h"
#include "Kovidesk/publish/WebPictureCopies.h"

namespace kovi {

// The copies kept for one picture: known when the last export examined it for the same page width
// (copies then empty when it needed none).
struct CachedCopies {
  bool known = false;
  std::optional<PictureCopies> copies;
};

class CWebExportCache {
 public:
  static constexpr uint64_t kDefaultBound = 2ull << 30;

  // The cache of the project archive at project (an absolute path), in a folder of its own below
  // folder; all projects' caches together are kept to at most bound bytes.
  CWebExportCache(const std::string& folder, const std::string& project,
                  uint64_t bound = kDefaultBound);

  // For the opening of the project: puts the kept file of an unchanged entry in its place.
  EntryReuse Reuse();
  // Links the copies kept for the picture at relative (in site) into site, when its entry was
  // unchanged and the copies were made for this page width.
  CachedCopies PlaceCopies(const std::string& site, const std::string& relative, int pageWidth);
  // The copies this export made of picture (nullptr: it needs none).
  void Made(const std::string& picture, const PictureCopies* copies);
  // After a whole export: keeps its unpacked files (below resources) and its copies (in site) for
  // the next one, and drops what the manifest no longer names.
  void Keep(const std::string& resources, const std::string& site);

  const std::string& Folder() const { return m_folder; }

 private:
  struct File {
    int width = 0;
    std::string siteName;  // relative to the site, with "/"
    std::string kept;      // the name in the cache folder; empty for the picture itself
    uint64_t size = 0;
    int64_t mtime = 0;
  };
  struct Entry {
    uint32_t crc = 0;
    uint64_t size = 0;
    std::string kept;
    int64_t mtime = 0;
    bool placed = false;       // this export took it from the cache
    bool copiesKnown = false;  // copies below hold what the picture needs
    bool copiesPlaced = false;
    std::vector<File> copies;
  };

  bool Load();
  bool Usable(const std::string& kept, uint64_t size, int64_t mtime) const;
  std::string NewName();
  void Bound();

  std::string m_root;    // every project's caches
  std::string m_folder;  // this project's, with "/"
  uint64_t m_bound;
  int m_oldWidth = 0;
  int m_width = 0;
  std::map<std::string, Entry> m_old;  // by the entry's path
  std::map<std::string, Entry> m_new;
  uint64_t m_names = 0;
};

}  // namespace kovi
