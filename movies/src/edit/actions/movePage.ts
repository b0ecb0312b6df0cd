import type { Action } from "../action";
import { movePageTo } from "../pageOrder";
import { t } from "../../shared/i18n";

/** Moves a numbered page to another place among the pages and shows it there. */
export const movePage: Action<{ from: number; to: number }> = {
  name: "movePage",
  get label() {
    return t("移动页");
  },
  perform: ({ store }, { from, to }) => {
    const doc = movePageTo(store.doc, from, to);
    if (doc === store.doc) return;
    const at = doc.pages.indexOf(store.doc.pages[from]!);
    store.endMerge();
    store.commit(t("移动页"), doc, { page: at, selection: [], editingText: null });
  },
};

/** The page shown, one place earlier or later. */
export const movePageEarlier: Action = {
  name: "movePageEarlier",
  get label() {
    return t("前移");
  },
  enabled: (s) => typeof s.view.page === "number" && s.view.page > 0,
  perform: (ctx) => {
    const p = ctx.store.view.page;
    if (typeof p === "number") movePage.perform(ctx, { from: p, to: p - 1 });
  },
};

export const movePageLater: Action = {
  name: "movePageLater",
  get label() {
    return t("后移");
  },
  enabled: (s) => typeof s.view.page === "number" && s.view.page < s.doc.pages.length - 1,
  perform: (ctx) => {
    const p = ctx.store.view.page;
    if (typeof p === "number") movePage.perform(ctx, { from: p, to: p + 1 });
  },
};
