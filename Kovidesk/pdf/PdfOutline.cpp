#include "Kovidesk/pdf/PdfOutline.h"

#include <poppler.h>

#include <set>
#include <utility>

#include "Kovidesk/pdf/PdfPageLinks.h"

namespace kovi {

namespace {

// Far beyond any real outline; a damaged or hostile one stops here.
constexpr size_t kMaxOutlineDepth = 10000;
constexpr size_t kMaxOutlineEntries = 20000;

}  // namespace

PdfOutline ReadOutline(PopplerDocument* document) {
  PdfOutline outline;
  std::set<std::pair<std::string, int>> seen;
  // The levels being read, outermost first; each iterator stands on the entry to read next.
  std::vector<PopplerIndexIter*> levels;
  if (PopplerIndexIter* top = poppler_index_iter_new(document)) levels.push_back(top);
  while (!levels.empty()) {
    PopplerIndexIter* iter = levels.back();
    if (outline.entries.size() >= kMaxOutlineEntries) {
      outline.cut = true;
      break;
    }
    PopplerAction* action = poppler_index_iter_get_action(iter);
    if (action && action->type == POPPLER_ACTION_GOTO_DEST && action->any.title) {
      int page = ActionTargetPage(document, action);
      if (page >= 0 && seen.insert({action->any.title, page}).second)
        outline.entries.push_back({action->any.title, page});
    }
    if (action) poppler_action_free(action);
    PopplerIndexIter* child = poppler_index_iter_get_child(iter);
    // The level goes on after the child's entries.
    bool more = poppler_index_iter_next(iter);
    if (!more) {
      poppler_index_iter_free(iter);
      levels.pop_back();
    }
    if (child && levels.size() >= kMaxOutlineDepth) {
      outline.cut = true;
      poppler_index_iter_free(child);
    } else if (child) {
      levels.push_back(child);
    }
  }
  for (PopplerIndexIter* iter : levels) poppler_index_iter_free(iter);
  return outline;
}

}  // namespace kovi
