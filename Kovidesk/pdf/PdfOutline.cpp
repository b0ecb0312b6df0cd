/*
 * Flattens the tree of bookmarks into one list by walking it depth first, each entry before its
 * children. Only entries whose action leads to a page of the document are kept, but the children
 * of a dropped entry are still read.
 */
#include "Kovidesk/pdf/PdfOutline.h"

#include <poppler.h>

#include "Kovidesk/pdf/PdfPageLinks.h"

namespace kovi {

namespace {

// Deeply nested outlines from damaged files stop here rather than exhaust the stack.
constexpr int kMaxOutlineDepth = 32;

void ReadLevel(PopplerDocument* document, PopplerIndexIter* iter, int depth,
               std::vector<PdfOutlineEntry>& out) {
  // A new iterator already stands on its level's first entry, so it is read before moving on.
  do {
    PopplerAction* action = poppler_index_iter_get_action(iter);
    if (action && action->type == POPPLER_ACTION_GOTO_DEST) {
      int page = ActionTargetPage(document, action);
      // The title is copied into the entry before the action that owns it is freed.
      if (page >= 0 && action->any.title) out.push_back({action->any.title, page});
    }
    if (action) poppler_action_free(action);
    if (depth < kMaxOutlineDepth) {
      if (PopplerIndexIter* child = poppler_index_iter_get_child(iter)) {
        ReadLevel(document, child, depth + 1, out);
        poppler_index_iter_free(child);
      }
    }
  } while (poppler_index_iter_next(iter));
}

}  // namespace

std::vector<PdfOutlineEntry> ReadOutline(PopplerDocument* document) {
  std::vector<PdfOutlineEntry> entries;
  if (PopplerIndexIter* iter = poppler_index_iter_new(document)) {
    ReadLevel(document, iter, 0, entries);
    poppler_index_iter_free(iter);
  }
  return entries;
}

}  // namespace kovi
