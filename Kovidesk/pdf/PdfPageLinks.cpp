/*
 * Reads the links of a page and resolves where they lead: a web or mail address is kept as text, a
 * jump within the document becomes a page index. ActionTargetPage is also what the outline uses,
 * so both treat targets alike.
 */
#include "Kovidesk/pdf/PdfPageLinks.h"

#include <poppler.h>

#include <algorithm>
#include <cctype>

namespace kovi {

namespace {

// Poppler counts pages from 1, hence the - 1. A named destination carries no page itself and must
// be looked up; an unknown name gives -1.
int DestinationPage(PopplerDocument* document, const PopplerDest* dest) {
  if (!dest) return -1;
  if (dest->type != POPPLER_DEST_NAMED) return dest->page_num - 1;
  PopplerDest* named = poppler_document_find_dest(document, dest->named_dest);
  int page = named ? named->page_num - 1 : -1;
  if (named) poppler_dest_free(named);
  return page;
}

}  // namespace

int ActionTargetPage(PopplerDocument* document, const PopplerAction* action) {
  if (!action || action->type != POPPLER_ACTION_GOTO_DEST) return -1;
  int page = DestinationPage(document, action->goto_dest.dest);
  return page >= 0 && page < poppler_document_get_n_pages(document) ? page : -1;
}

bool IsWebOrMailAddress(const std::string& url) {
  std::string lower = url.substr(0, 8);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower.starts_with("http://") || lower.starts_with("https://") ||
         lower.starts_with("mailto:");
}

std::vector<PdfLink> ReadLinks(PopplerDocument* document, PopplerPage* page) {
  std::vector<PdfLink> links;
  double width = 0, height = 0;
  poppler_page_get_size(page, &width, &height);
  GList* mapping = poppler_page_get_link_mapping(page);
  for (GList* l = mapping; l; l = l->next) {
    auto* m = static_cast<PopplerLinkMapping*>(l->data);
    PdfLink link;
    // Link areas are in PDF space, y growing upwards.
    double x1 = std::min(m->area.x1, m->area.x2), x2 = std::max(m->area.x1, m->area.x2);
    double y1 = std::min(m->area.y1, m->area.y2), y2 = std::max(m->area.y1, m->area.y2);
    // On a page 800 high, an area from y 700 to 720 gets its top at 80 and height 20.
    link.box = {x1, height - y2, x2 - x1, y2 - y1};
    if (m->action && m->action->type == POPPLER_ACTION_URI && m->action->uri.uri &&
        IsWebOrMailAddress(m->action->uri.uri)) {
      link.url = m->action->uri.uri;
    } else {
      // An address of another kind also comes here; it is no jump, gives -1 and is dropped.
      link.targetPage = ActionTargetPage(document, m->action);
      if (link.targetPage < 0) continue;
    }
    if (link.box.width <= 0 || link.box.height <= 0) continue;
    links.push_back(link);
  }
  poppler_page_free_link_mapping(mapping);
  return links;
}

}  // namespace kovi
