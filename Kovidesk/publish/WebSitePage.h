// The texts of an exported web site that come from the description: the page "index.html" (the
// web player's page with the magazine's title, a summary and the plain texts of every page, for
// readers without scripts and for search engines) and the description as a script, which a page
// opened from the disk can load where it may not fetch.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kovi {

// One page's words: its address in the web player ("cover", "back" or the author's number from
// 1), its title and its texts in drawing order.
struct WebPageTexts {
  std::string address;
  std::string title;
  std::vector<std::string> texts;
};

// The magazine's title, the language its description names (its `lang`, "" when it names none)
// and the words of every page in reading order (cover, pages, back cover).
struct MagazineTexts {
  std::string title;
  std::string language;
  std::vector<WebPageTexts> pages;
};

MagazineTexts ReadMagazineTexts(std::string_view description);

// The page template (the web player's "index.html", with {{LANG}}, {{CSP}}, {{TITLE}},
// {{DESCRIPTION}}, {{FIRST}} and {{PAGES}}) filled in for this description; {{FIRST}} takes
// `firstPictures` (see WebCoverFirst.h).
std::string FillWebPage(std::string_view pageTemplate, std::string_view description,
                        bool flashClips, std::string_view firstPictures = {});

// "window.koviDescription = "...";": the description as a JavaScript string.
std::string DescriptionScript(std::string_view description);

}  // namespace kovi
