// Where a movie named by a path (or a file URL) is loaded from: the folder the view may read and
// the "kovi://res/" URL of the movie in it. A movie in the resources folder sees the whole
// resources folder; any other movie sees its own folder.
#pragma once

#include <optional>
#include <string>

#include "moviehost/MovieContent.h"

namespace kovi {

struct MovieLoadPlan {
  std::string root;  // folder served as "kovi://res/", without a trailing "/"
  std::string url;   // what the view loads
  MovieKind kind = MovieKind::Unknown;
};

// Nothing for a location that is not a local file path or file URL (the view never goes to the
// network). A missing file still gets a plan: the view shows nothing, as an empty control would.
std::optional<MovieLoadPlan> PlanMovieLoad(const std::string& location,
                                           const std::string& resourcesFolder);

}  // namespace kovi
