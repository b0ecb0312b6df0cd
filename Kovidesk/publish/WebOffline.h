// The files of an exported site that let a browser keep it for reading offline: the web manifest
// (the magazine's title, its cover as the icon) and the list of every file of the site, which the
// player's "keep for offline" hands its service worker.
#pragma once

#include <string>
#include <string_view>

namespace kovi {

// A path of the site as an address: letters, digits and "-._~/" as they are, the rest escaped.
std::string SiteAddress(std::string_view path);

// The cover's picture as the site names it ("pictureLib/cover.jpg"), or "" when it has none.
std::string CoverPicture(std::string_view description);

// The manifest: a JSON object with the title, the language and the cover as the icon.
std::string WebManifest(std::string_view title, std::string_view language,
                        std::string_view coverPicture);

// Every file under the site folder, as a JSON list of addresses relative to its page (each
// part of a path percent-encoded), in a stable order.
std::string SiteFileList(const std::string& site);

}  // namespace kovi
