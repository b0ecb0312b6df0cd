#include "Kovidesk/project/ProjectDescription.h"

#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "platform/FileCopy.h"

namespace fs = std::filesystem;

namespace kovi {

namespace {

void WriteDescriptionFile(const std::string& path, std::string_view text) {
  std::error_code ec;
  fs::remove(path, ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return;
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// A folder that exists, or was created now; never a symbolic link or a file of that name.
bool EnsureFolder(const fs::path& folder) {
  std::error_code ec;
  fs::file_status status = fs::symlink_status(folder, ec);
  if (fs::is_directory(status)) return true;
  if (fs::exists(status)) return false;
  return fs::create_directory(folder, ec) && !ec;
}

}  // namespace

void WriteKoviInfo(const AppPaths& paths, std::string_view text) {
  WriteDescriptionFile(paths.KoviInfoFile(), text);
}

void WriteOnLineKoviInfo(const AppPaths& paths, std::string_view text) {
  WriteDescriptionFile(paths.OnLineKoviInfoFile(), text);
}

bool StageResource(const AppPaths& paths, std::string_view relativePath) {
  std::unordered_set<std::string> knownFolders;
  return StageResource(paths, relativePath, knownFolders);
}

bool StageResource(const AppPaths& paths, std::string_view relativePath,
                   std::unordered_set<std::string>& knownFolders) {
  const Staged staged = StageLibraryFile(paths, relativePath, knownFolders);
  return staged != Staged::Unsafe && staged != Staged::NoFolder;
}

Staged StageLibraryFile(const AppPaths& paths, std::string_view relativePath,
                        std::unordered_set<std::string>& knownFolders) {
  std::optional<std::string> source = paths.ResolveLibraryPath(relativePath);
  if (!source) return Staged::Unsafe;

  // The same components the resolved source path is made of, below the staging folder.
  std::vector<std::string> components;
  size_t start = 0;
  while (start <= relativePath.size()) {
    size_t end = relativePath.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = relativePath.size();
    std::string_view part = relativePath.substr(start, end - start);
    if (!part.empty() && part != ".") components.emplace_back(part);
    start = end + 1;
  }
  if (components.empty()) return Staged::Unsafe;

  std::string destination = paths.StagingFolder();
  auto ensure = [&knownFolders](const std::string& folder) {
    if (knownFolders.count(folder) != 0) return true;
    if (!EnsureFolder(folder)) return false;
    knownFolders.insert(folder);
    return true;
  };
  if (!ensure(destination)) return Staged::NoFolder;
  for (size_t i = 0; i + 1 < components.size(); ++i) {
    destination.append("/").append(components[i]);
    if (!ensure(destination)) return Staged::NoFolder;
  }
  destination.append("/").append(components.back());

  // A second name for the library file where possible: the staging folder is only read (packed
  // or appended) and then unlinked, so the bytes need not be copied. The staged name is always
  // replaced, never opened for writing, so an older staged link cannot carry a write into the
  // library. A missing source leaves no staged file.
  if (platform::LinkOrCopyReplacing(*source, destination) != platform::Placed::Failed)
    return Staged::Done;
  std::error_code ec;
  return fs::is_regular_file(*source, ec) ? Staged::CopyFailed : Staged::Missing;
}

std::string StagingProblem(const StagingReport& report) {
  if (!report.whole) return Tr(kDescriptionUnread);
  std::string text = Tr(kFilesUnstaged);
  for (const std::string& file : report.unstaged) text += "\n" + file;
  return text;
}

void StageFlashPlayer(const AppPaths& paths) {
  std::error_code ec;
  fs::directory_iterator files(paths.InstalledResourcesFolder() + kFlashPlayerFolder, ec);
  if (ec) return;
  std::unordered_set<std::string> knownFolders;
  for (const auto& file : files) {
    const std::string name = file.path().filename().string();
    if (!file.is_regular_file(ec) || name.ends_with(".map")) continue;
    StageResource(paths, std::string(kFlashPlayerFolder) + "/" + name, knownFolders);
  }
}

}  // namespace kovi
