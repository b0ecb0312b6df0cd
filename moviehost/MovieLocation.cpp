/*
 * Plans a load in three steps: LocalPath reduces the location to a file path, the canonical path
 * is placed under the resources folder or its own parent, and the first bytes decide whether the
 * URL goes through the Flash host page.
 */
#include "moviehost/MovieLocation.h"

#include <array>
#include <filesystem>
#include <fstream>

#include "moviehost/FolderMovieSource.h"
#include "moviehost/SchemeUrl.h"

namespace kovi {
namespace fs = std::filesystem;

namespace {

std::optional<std::string> LocalPath(std::string location) {
  // A reader may be started with the location in quotes, as a command line gives it.
  if (location.size() >= 2 && location.front() == '"' && location.back() == '"')
    location = location.substr(1, location.size() - 2);
  if (location.empty()) return std::nullopt;
  constexpr std::string_view kFile = "file://";
  if (location.starts_with(kFile)) {
    std::string rest = location.substr(kFile.size());
    if (rest.starts_with("localhost/")) rest = rest.substr(9);
    if (!rest.starts_with("/")) return std::nullopt;
    // Cut before decoding, so that an escaped "%23" stays part of the file name instead of
    // starting a fragment.
    rest = rest.substr(0, rest.find_first_of("?#"));
    return PercentDecode(rest);
  }
  if (location.find("://") != std::string::npos) return std::nullopt;
  return location;
}

}  // namespace

std::optional<MovieLoadPlan> PlanMovieLoad(const std::string& location,
                                           const std::string& resourcesFolder) {
  auto local = LocalPath(location);
  if (!local) return std::nullopt;
  std::error_code error;
  fs::path path = fs::weakly_canonical(fs::absolute(*local, error), error);
  if (error || !path.has_filename()) return std::nullopt;

  MovieLoadPlan plan;
  std::string relative;
  fs::path resources =
      resourcesFolder.empty() ? fs::path() : fs::weakly_canonical(resourcesFolder, error);
  // Compares whole path elements: with /r as resources, /r/m/a.swf gives m/a.swf, while /q/a.swf
  // gives ../q/a.swf and is served from its own folder.
  fs::path inside = resources.empty() ? fs::path() : path.lexically_relative(resources);
  if (!resources.empty() && !error && !inside.empty() && *inside.begin() != "..") {
    plan.root = resources.string();
    relative = inside.generic_string();
  } else {
    plan.root = path.parent_path().string();
    relative = path.filename().string();
  }

  std::array<uint8_t, 16> head{};
  std::ifstream in(path, std::ios::binary);
  in.read(reinterpret_cast<char*>(head.data()), head.size());
  // A file that cannot be opened leaves the count at 0, so its kind is Unknown.
  plan.kind = ClassifyMovie({head.data(), static_cast<size_t>(in.gcount())});

  plan.url = std::string(kResourceScheme) + "://" + std::string(kResourceHost) + "/";
  if (plan.kind == MovieKind::Swf)
    plan.url += std::string(CFolderMovieSource::kSwfHostFolder) + "/";
  plan.url += EncodeFolderPath(relative);
  return plan;
}

}  // namespace kovi
