/*
 * Creates the folders of a working tree, copies installed media into a new one, and provides a
 * temporary tree that lives as long as its object. Both MakerLocationsAtStart and
 * CTemporaryWorkingTree go through LayOutWorkingTree; only the first asks for seeding. Errors are
 * collected as a bool and not thrown by the file system calls.
 */
#include "Kovidesk/base/WorkingTree.h"

#include <stdlib.h>

#include <filesystem>
#include <system_error>

#include "Kovidesk/base/Leftovers.h"

namespace fs = std::filesystem;

namespace kovi {

namespace {

constexpr const char* kMediaLibraries[] = {"pictureLib", "flash", "videos", "audios"};
constexpr const char* kOtherFolders[] = {"buttonTempletes", "videoTemplates", "pageTemplets",
                                         "temp"};

// The final check decides, because create_directories also returns false for a folder that already
// exists. symlink_status does not follow links, so a symbolic link to a folder counts as failure.
bool MakeFolder(const fs::path& folder) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  return fs::is_directory(fs::symlink_status(folder, ec));
}

// Copies the plain files of an installed library that the working library lacks.
void Seed(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  for (fs::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code ignored;
    if (!fs::is_regular_file(it->symlink_status(ignored))) continue;
    // A file already in the working library is kept. Copy errors go to ignored, apart from ec, so
    // one failed file does not end the loop.
    fs::copy_file(it->path(), to / it->path().filename(), fs::copy_options::skip_existing, ignored);
  }
}

// A name of the form "/tmp/kovidesk-PID-XXXXXX/", made private to this user; empty on failure.
std::string MakeTemporaryFolder() {
  // mkdtemp replaces the X characters in place, so pattern holds the real folder name afterwards.
  std::string pattern =
      (fs::path(TemporaryFolder()) / ("kovidesk-" + OwnerMark() + "XXXXXX")).string();
  if (mkdtemp(pattern.data()) == nullptr) return {};
  return pattern + "/";
}

}  // namespace

bool LayOutWorkingTree(const AppPaths& paths, bool seedLibraries) {
  if (paths.SharesInstalledTree()) return true;
  const fs::path resources = paths.ResourcesFolder();
  std::error_code ec;
  // Must be read before MakeFolder creates the resources folder; afterwards it would be false
  // every time and nothing would be seeded.
  const bool firstStart = !fs::exists(fs::symlink_status(resources, ec));
  bool ok = MakeFolder(resources) && MakeFolder(paths.MagazineFolder());
  // MakeFolder stands left of the && so that the remaining folders are still tried after a
  // failure.
  for (const char* folder : kOtherFolders) ok = MakeFolder(resources / folder) && ok;
  for (const char* library : kMediaLibraries) {
    if (!MakeFolder(resources / library)) {
      ok = false;
      continue;
    }
    if (firstStart && seedLibraries)
      Seed(fs::path(paths.InstalledResourcesFolder()) / library, resources / library);
  }
  return ok;
}

AppPaths MakerLocationsAtStart() {
  AppPaths paths = AppPaths::FromRunningExecutable();
  // A tree that cannot be laid out shows itself when the first file cannot be written there.
  LayOutWorkingTree(paths, true);
  return paths;
}

CTemporaryWorkingTree::CTemporaryWorkingTree(const std::string& baseFolder)
    : m_paths(baseFolder, MakeTemporaryFolder()) {
  m_ready = !m_paths.SharesInstalledTree() && m_paths.WorkingFolder() != "/" &&
            LayOutWorkingTree(m_paths, false);
}

CTemporaryWorkingTree::~CTemporaryWorkingTree() {
  // Tests the paths and not m_ready, so a partly laid out tree is removed as well, while the
  // installation's own tree or "/" never reaches remove_all.
  if (m_paths.SharesInstalledTree() || m_paths.WorkingFolder() == "/") return;
  std::error_code ignored;
  fs::remove_all(m_paths.WorkingFolder(), ignored);
}

}  // namespace kovi
