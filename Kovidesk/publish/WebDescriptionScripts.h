// The description as the exported page's scripts. "koviInfo.js" carries what the cover needs: the
// description with only its first pages, and the sizes of the pictures that part names.
// "koviPages.js" carries the other pages and their pictures' sizes; the player fetches it once the
// cover is drawn, so that a long magazine's cover comes as fast as a short one's.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Kovidesk/publish/WebPictureCopies.h"

namespace kovi {

// Pages carried by "koviInfo.js": the cover's spread and the next few, so that the first turns
// need nothing more.
inline constexpr size_t kPagesWithTheCover = 8;

struct WebDescriptionScripts {
  std::string info;   // "koviInfo.js"
  std::string pages;  // "koviPages.js"; empty when every page is in the first
};

// Where a page of the root's first "pages" group lies in the text: from "<page" to the end of its
// closing tag.
struct PageRange {
  size_t begin = 0;
  size_t end = 0;
};

// Every such page, in order; nothing when the text declares a document type (what it defines would
// not travel with a page) or when a tag or other markup does not end.
std::optional<std::vector<PageRange>> PageRanges(std::string_view text);

WebDescriptionScripts MakeDescriptionScripts(std::string_view description,
                                             const std::vector<PictureCopies>& copies,
                                             size_t firstPages = kPagesWithTheCover);

}  // namespace kovi
