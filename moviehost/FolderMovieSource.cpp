/*
 * Turns a resource URL into a file response: the path is decoded, then looked up in the overlay,
 * the root and finally the mount named by its first segment. ServeFile does each lookup, and its
 * 404 is the signal that sends Serve on to the next folder; another status ends the search. A path
 * under the virtual host folder gets a generated page instead.
 */
#include "moviehost/FolderMovieSource.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <memory>

#include "moviehost/MovieContent.h"
#include "moviehost/RuffleHostPage.h"
#include "moviehost/SchemeUrl.h"
#include "platform/MappedFile.h"

namespace kovi {
namespace {

std::string RealPath(const std::string& path) {
  // realpath fails for a path that does not exist, so an empty result also stands for a missing
  // file.
  char buffer[PATH_MAX];
  if (!realpath(path.c_str(), buffer)) return {};
  return buffer;
}

std::string WithoutTrailingSlash(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

}  // namespace

CFolderMovieSource::CFolderMovieSource(std::string root)
    : m_root(WithoutTrailingSlash(std::move(root))) {}

void CFolderMovieSource::Mount(const std::string& segment, std::string folder) {
  m_mounts[segment] = WithoutTrailingSlash(std::move(folder));
}

void CFolderMovieSource::SetOverlay(std::string folder) {
  m_overlay = folder.empty() ? std::string() : WithoutTrailingSlash(std::move(folder));
  // An overlay equal to the root would only repeat each failed lookup.
  if (m_overlay == m_root) m_overlay.clear();
}

SchemeResponse CFolderMovieSource::Serve(const SchemeRequest& request) {
  if (!IsReadMethod(request)) return MethodNotAllowedResponse();
  auto raw = RawSchemePath(request.url, kResourceScheme, kResourceHost);
  if (!raw) return NotFoundResponse();
  auto relative = DecodeFolderPath(*raw);
  if (!relative) return NotFoundResponse();

  std::string hostPrefix = std::string(kSwfHostFolder) + "/";
  if (relative->starts_with(hostPrefix)) {
    std::string movie = relative->substr(hostPrefix.size());
    // Three bytes are just enough for ClassifyMovie to see a Flash signature. The probe looks in
    // the root alone, not in the overlay or the mounts.
    SchemeResponse probe = ServeFile({request.url, "GET", "bytes=0-2"}, m_root, movie);
    if (probe.status != 206 || ClassifyMovie({probe.data, probe.size}) != MovieKind::Swf)
      return NotFoundResponse();
    std::string base = std::string(kResourceScheme) + "://" + std::string(kResourceHost) + "/";
    auto page = std::make_shared<const std::string>(
        RuffleHostPage(base + EncodeFolderPath(movie), base + "ruffle/"));
    SchemeResponse response = FileResponse(
        request, "host.html", reinterpret_cast<const uint8_t*>(page->data()), page->size(), page);
    return response;
  }

  if (!m_overlay.empty()) {
    SchemeResponse working = ServeFile(request, m_overlay, *relative);
    if (working.status != 404) return working;
  }
  SchemeResponse response = ServeFile(request, m_root, *relative);
  if (response.status != 404) return response;
  size_t slash = relative->find('/');
  if (slash == std::string::npos) return response;
  // For "ruffle/a.js" the mount "ruffle" is searched for "a.js".
  auto mount = m_mounts.find(relative->substr(0, slash));
  if (mount == m_mounts.end()) return response;
  return ServeFile(request, mount->second, relative->substr(slash + 1));
}

SchemeResponse CFolderMovieSource::ServeFile(const SchemeRequest& request,
                                             const std::string& folder,
                                             const std::string& relative) {
  // Both paths are resolved before they are compared, and "/" is added to the folder, so that
  // /a/res does not let /a/res2/x through.
  std::string realFolder = RealPath(folder);
  std::string realFile = RealPath(folder + "/" + relative);
  if (realFolder.empty() || realFile.empty()) return NotFoundResponse();
  // A link may point anywhere; only what really lies inside the folder is served.
  if (realFolder != "/" && !realFile.starts_with(realFolder + "/")) return NotFoundResponse();
  struct stat info {};
  if (stat(realFile.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return NotFoundResponse();
  auto file = std::make_shared<platform::MappedFile>();
  if (!file->Open(realFile)) return NotFoundResponse();
  return FileResponse(request, relative, file->Data(), file->Size(), file);
}

}  // namespace kovi
