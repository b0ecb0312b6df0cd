// "kovi://res/": one folder, read-only. Every relative URL of a movie resolves inside it; a path
// that would leave it (through "..", an absolute or drive path, or a link pointing outside)
// finds nothing. Further folders can be mounted under a first segment, so a movie kept outside
// the resources folder still finds the shared player code ("ruffle/").
#pragma once

#include <map>
#include <string>

#include "moviehost/MovieSource.h"

namespace kovi {

class CFolderMovieSource final : public IMovieSource {
 public:
  explicit CFolderMovieSource(std::string root);
  // Requests whose first segment is `segment` are looked up in `folder` (used only when the root
  // itself has no such entry).
  void Mount(const std::string& segment, std::string folder);
  // A folder looked in before the root: the author's working files (descriptions, media
  // libraries) when they are kept apart from the installed movies. Empty: none.
  void SetOverlay(std::string folder);
  SchemeResponse Serve(const SchemeRequest& request) override;

  const std::string& Root() const { return m_root; }

  // The virtual folder under which a Flash movie of the root gets its small host page.
  static constexpr std::string_view kSwfHostFolder = "@swf-host";

 private:
  SchemeResponse ServeFile(const SchemeRequest& request, const std::string& folder,
                           const std::string& relative);
  std::string m_root;
  std::string m_overlay;
  std::map<std::string, std::string> m_mounts;
};

}  // namespace kovi
