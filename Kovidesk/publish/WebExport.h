// Exporting a magazine as a static web site: a folder that any web server (or the disk itself)
// gives to any browser. The folder holds "index.html", the web player ("kovi/"), the description
// as "koviInfo.xml" and "koviInfo.js", and every file the description names, staged by the same
// rules as a release. The folder is built under a temporary name beside its target and takes the
// target's name only when whole, so a failure or a cancel leaves nothing behind.
#pragma once

#include <cerrno>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Kovidesk/base/AppPaths.h"

namespace kovi {

class CWebExportCache;

enum class WebExportError {
  None,
  OutputNotEmpty,   // the target exists and is not an empty folder
  OutputReadOnly,   // the target, or the folder it is to be made in, cannot be written
  PlayerMissing,    // the web player is not installed beside the maker
  WriteFailed,      // a file could not be written
  NotStaged,        // the description was not read whole, or files it names could not be staged
  NameHasControls,  // a file the description names has control characters in its name
  Cancelled,
};

struct WebExportResult {
  WebExportError error = WebExportError::None;
  std::string detail;                   // the path concerned, or for NotStaged what went wrong
  std::vector<std::string> missing;     // files the description names that are not there
  std::vector<std::string> notRemuxed;  // videos left as they were (the player still plays them)
  int systemError = 0;                  // what the system said when writing failed (errno)

  bool Ok() const { return error == WebExportError::None; }
  bool DiskFull() const { return systemError == ENOSPC || systemError == EDQUOT; }
};

struct WebExportOptions {
  // Hard links into the site are allowed: only for a working tree that nothing writes to again
  // (a batch command's private one); the maker's own libraries are copied.
  bool linkFiles = false;
  std::function<void(uint64_t done, uint64_t total)> progress;
  std::function<bool()> cancelled;
  // The magazine's language as the author set it in the publish settings ("": the description's
  // own, else the guess from its words).
  std::string language;
  // What the last export of the same project made, taken where its source has not changed, and
  // told what this one makes.
  CWebExportCache* cache = nullptr;
};

// The web player's folder in the installation ("web/" below the resources folder).
std::string WebPlayerFolder(const AppPaths& paths);

// Exports the description's magazine into outputDir.
WebExportResult ExportWebSite(const AppPaths& paths, const std::string& description,
                              const std::string& outputDir, const WebExportOptions& options = {});

// The author's message for a result (empty for success and for a cancel).
std::string WebExportMessage(const WebExportResult& result);

}  // namespace kovi
