/*
 * Builds the path of each program, movie, media and data file from two folder strings, m_base and
 * m_working, both kept ending in "/" so names can simply be appended. ForInstallation decides once
 * whether the two are the same folder, and the getters then only concatenate without looking at
 * the disk. ResolveLibraryPath is the exception: it splits a relative path with Segments, asks
 * IsWorkingLocation whether the installed tree may answer, and probes for files to choose a tree.
 */
#include "Kovidesk/base/AppPaths.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/ExecutablePath.h"

namespace kovi {

namespace {

constexpr const char* kResources = "SoftWareResources/FlashResources/";
// Beside the resources of an installed copy (cmake --install, the Debian package).
constexpr const char* kInstalledMarker = "SoftWareResources/installed";

// An empty folder becomes "/", the file system root, not a relative path.
std::string WithSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

// Follows symbolic links and accepts folders as well as files. Any failure of stat, a denied
// permission included, counts as absent.
bool Exists(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0;
}

// The segments of a relative path, split at either separator; nothing when it would leave the
// folder it is relative to.
std::optional<std::vector<std::string_view>> Segments(std::string_view rel) {
  if (rel.empty() || rel.front() == '\\' || rel.front() == '/') return std::nullopt;
  if (rel.size() >= 2 && rel[1] == ':') return std::nullopt;
  std::vector<std::string_view> segments;
  size_t start = 0;
  // Running up to and including rel.size() keeps the empty segment after a trailing separator:
  // "temp/" gives "temp" and "". A returned list therefore holds at least one segment, which
  // IsWorkingLocation relies on when it takes front().
  while (start <= rel.size()) {
    size_t end = rel.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = rel.size();
    std::string_view segment = rel.substr(start, end - start);
    // Only a whole segment counts, so a name such as "a..b" passes.
    if (segment == "..") return std::nullopt;
    segments.push_back(segment);
    start = end + 1;
  }
  return segments;
}

// Puts "/" between segments but not before the first, so folder must already end in one.
// "pictureLib\a.jpg" comes out as "pictureLib/a.jpg" below folder.
std::string Join(std::string folder, const std::vector<std::string_view>& segments) {
  for (size_t i = 0; i < segments.size(); ++i) {
    if (i > 0) folder += '/';
    folder.append(segments[i]);
  }
  return folder;
}

}  // namespace

// m_working copies m_base, which works because m_base is declared first in the class and so is
// initialised first.
AppPaths::AppPaths(std::string baseFolder)
    : m_base(WithSlash(std::move(baseFolder))), m_working(m_base) {}

AppPaths::AppPaths(std::string baseFolder, std::string workingFolder)
    : m_base(WithSlash(std::move(baseFolder))), m_working(WithSlash(std::move(workingFolder))) {}

AppPaths AppPaths::ForInstallation(const std::string& baseFolder) {
  AppPaths installation(baseFolder);
  // Asked with the effective user, as the files would be written; a read-only mount says no even
  // to root. An installed copy (its install rules leave the marker) is never written, not even by
  // root: a package manager owns its files and would leave the maker's behind.
  if (!Exists(installation.BaseFolder() + kInstalledMarker) &&
      faccessat(AT_FDCWD, installation.InstalledResourcesFolder().c_str(), W_OK, AT_EACCESS) == 0)
    return installation;
  std::string perUser = PerUserWorkingFolder();
  // Without a home folder there is nowhere else to work, so both trees stay at the installation
  // even though it was just turned down.
  if (perUser.empty()) return installation;
  return AppPaths(installation.BaseFolder(), perUser);
}

AppPaths AppPaths::FromRunningExecutable() { return ForInstallation(platform::ExecutableFolder()); }

namespace {

// $VARIABLE when it is an absolute path, else fallback below the user's home folder; empty when
// the user has no home folder.
std::string PerUserFolder(const char* variable, const char* fallback) {
  // A relative value is ignored as if the variable were unset, so the result never depends on the
  // working directory.
  if (const char* xdg = std::getenv(variable); xdg != nullptr && xdg[0] == '/')
    return WithSlash(xdg) + "Kovidesk/";
  std::string home;
  // HOME takes precedence over the user database, which is asked for the effective user only when
  // HOME is unset or not absolute.
  if (const char* env = std::getenv("HOME"); env != nullptr && env[0] == '/') {
    home = env;
  } else if (const passwd* user = getpwuid(geteuid());
             user != nullptr && user->pw_dir != nullptr && user->pw_dir[0] == '/') {
    home = user->pw_dir;
  }
  if (home.empty()) return {};
  // With HOME=/home/user and fallback ".local/share" this gives
  // "/home/user/.local/share/Kovidesk/".
  return WithSlash(home) + fallback + "/Kovidesk/";
}

}  // namespace

std::string AppPaths::PerUserWorkingFolder() {
  return PerUserFolder("XDG_DATA_HOME", ".local/share");
}

std::string AppPaths::PerUserCacheFolder() { return PerUserFolder("XDG_CACHE_HOME", ".cache"); }

std::string AppPaths::InstalledResourcesFolder() const { return m_base + kResources; }
std::string AppPaths::ResourcesFolder() const { return m_working + kResources; }

std::string AppPaths::EditingMovie() const {
  return InstalledResourcesFolder() + "koviFlashMake.swf";
}
std::string AppPaths::TemplateEditorMovie() const {
  return InstalledResourcesFolder() + "koviFlashTemplete.swf";
}
std::string AppPaths::PlayerMovie() const { return InstalledResourcesFolder() + "KoviPlayer.swf"; }
std::string AppPaths::PagePlayerMovie() const {
  return InstalledResourcesFolder() + "KoviPagePlayer.swf";
}
std::string AppPaths::CoverPlayerMovie() const {
  return InstalledResourcesFolder() + "KoviCoverPlayer.swf";
}
std::string AppPaths::PlayerStub() const {
  return InstalledResourcesFolder() + "Kovirun/Kovirun.exe";
}
std::string AppPaths::HelpFile() const { return m_base + "SoftWareResources/help/KoviHelp.chm"; }
std::string AppPaths::HelpGuide() const { return m_base + "SoftWareResources/help/index.html"; }
std::string AppPaths::HelpGuideIn(const std::string& language) const {
  return m_base + "SoftWareResources/help/" + language + "/index.html";
}
std::string AppPaths::PreviewProgram() const { return m_base + "KoviPriview.exe"; }

std::string AppPaths::TemplateWorkingCopy() const {
  return ResourcesFolder() + "pageTemplets/pageTemplet.swf";
}
std::string AppPaths::KoviInfoFile() const { return ResourcesFolder() + "koviInfo.xml"; }
std::string AppPaths::OnLineKoviInfoFile() const {
  return ResourcesFolder() + "onLineKoviInfo.xml";
}
std::string AppPaths::StagingFolder() const { return ResourcesFolder() + "MakeData"; }
std::string AppPaths::TempFolder() const { return ResourcesFolder() + "temp"; }
std::string AppPaths::MagazineFolder() const { return m_working + "Magazine/"; }

bool AppPaths::IsWorkingLocation(std::string_view rel) {
  std::optional<std::vector<std::string_view>> segments = Segments(rel);
  if (!segments) return false;
  const std::string_view first = segments->front();
  // The first segment decides alone, so everything below "pictureLib" matches. The comparison is
  // exact, including case.
  for (std::string_view folder : {"koviInfo.xml", "onLineKoviInfo.xml", "MakeData", "temp",
                                  "pictureLib", "flash", "videos", "audios"}) {
    if (first == folder) return true;
  }
  // "pageTemplets" exists in both trees, so only this one file in it is a working location;
  // "pageTemplets/other.swf" may still come from the installation.
  return segments->size() == 2 && first == "pageTemplets" && (*segments)[1] == "pageTemplet.swf";
}

std::optional<std::string> AppPaths::ResolveLibraryPath(std::string_view rel) const {
  std::optional<std::vector<std::string_view>> segments = Segments(rel);
  if (!segments) return std::nullopt;
  std::string working = Join(ResourcesFolder(), *segments);
  // The order matters: a working location is answered before the installed tree is probed, so an
  // installed file of the same name cannot stand in for a missing working one. For other paths, a
  // file in the working tree hides the installed one.
  if (SharesInstalledTree() || IsWorkingLocation(rel) || Exists(working)) return working;
  std::string installed = Join(InstalledResourcesFolder(), *segments);
  return Exists(installed) ? installed : working;
}

}  // namespace kovi
