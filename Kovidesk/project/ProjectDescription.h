// The project description ("koviInfo.xml"): how it is written to the resources folder, and the walk
// that finds every media file it refers to and stages a copy of each in the staging folder.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "Kovidesk/base/AppPaths.h"
#include "language/TextMarker.h"

namespace kovi {

// Writes the description byte for byte as "koviInfo.xml" in the resources folder, replacing an
// older file. A file that cannot be created is silently not written.
void WriteKoviInfo(const AppPaths& paths, std::string_view text);
// The same for "onLineKoviInfo.xml" (the description as of the last release).
void WriteOnLineKoviInfo(const AppPaths& paths, std::string_view text);

// Puts one file of the resources folder into the staging folder under the same library-relative
// path (backslashes separate folders), creating the folders it needs and replacing an older staged
// file: a hard link to the library file when both are on one file system, else a reflink or a copy.
// Whatever reads the staging folder must therefore never write to a staged file; it only reads
// them and deletes the folder.
// True when the copy was attempted (a missing source simply leaves no copy); false when a folder
// could not be created, or when the path would leave the resources folder (absolute, a drive
// prefix or a ".." segment), in which case nothing is read or written.
bool StageResource(const AppPaths& paths, std::string_view relativePath);
// The same, for many files in a row: folders of the staging folder that were made or checked
// before (recorded in knownFolders) are not looked at again.
bool StageResource(const AppPaths& paths, std::string_view relativePath,
                   std::unordered_set<std::string>& knownFolders);
// The same, saying what became of the file.
enum class Staged {
  Done,
  Missing,     // the libraries do not hold it
  Unsafe,      // the path would leave the resources folder: nothing read or written
  NoFolder,    // a folder of the staging folder could not be made
  CopyFailed,  // the libraries hold it, yet it could not be put in place
};
Staged StageLibraryFile(const AppPaths& paths, std::string_view relativePath,
                        std::unordered_set<std::string>& knownFolders);

// What a walk over the description did. A save, a release or an export goes on only when the walk
// read the whole description and staged every file it names that the libraries hold; a file the
// libraries lack is no reason to stop (it is named where the flow names missing files).
struct StagingReport {
  bool whole = false;                 // the description was read to its end
  std::vector<std::string> unstaged;  // files the libraries hold that could not be staged
  bool Ok() const { return whole && unstaged.empty(); }
};
inline constexpr const char* kDescriptionUnread =
    N_("杂志的描述无法完整读取，其中的素材不能全部带上。");
inline constexpr const char* kFilesUnstaged = N_("这些素材文件无法放入暂存文件夹：");
// The author's message for a report that is not Ok.
std::string StagingProblem(const StagingReport& report);

// Walks the description (cover, pages, back cover in that order), stages every media file it
// refers to, and returns the text with every video element's name prefixed by "http://". When
// flashClips is given, it is set to whether any Flash clip's file is there. Once cancelled answers
// true, nothing more is staged.
// The text handed in is the one walked and handed back (a caller done with it moves it in).
// When report is given, it says whether the walk was whole; a flow that stores or ships the
// staged files must look at it.
std::string CollectResources(const AppPaths& paths, std::string description,
                             bool* flashClips = nullptr,
                             const std::function<bool()>& cancelled = {},
                             StagingReport* report = nullptr);

// Every media file the description names (library-relative, as written), each once, in the order
// of the walk above.
std::vector<std::string> ListResources(std::string_view description);

// The installed folder of the code that plays Flash clips in the web view, below the resources
// folder; a published magazine with clips carries it under the same name.
constexpr const char* kFlashPlayerFolder = "ruffle";
// Stages every file of that folder (source maps left out); a folder that cannot be read stages
// nothing.
void StageFlashPlayer(const AppPaths& paths);

}  // namespace kovi
