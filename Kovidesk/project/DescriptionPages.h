// The pages of a description as the maker finds them, for every part of it that reads one: the
// root (any name), then its "coverPage", "pages" with each "page", and "backCover", found in this
// order only (a "backCover" before "pages" hides the pages).
#pragma once

#include <functional>

#include "Kovidesk/xml/XmlDocument.h"

namespace kovi {

enum class PageGroup { Cover, Page, BackCover };

// Calls visit with the document on each page element, in reading order; visit may enter the page
// and must leave the document on it. False when the document has no root element.
bool VisitDescriptionPages(CXmlDocument& doc, const std::function<void(PageGroup)>& visit);

}  // namespace kovi
