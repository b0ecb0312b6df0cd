import type { Action } from "../action";
import { updatePage } from "../model";
import type { PageRef } from "../model";
import { t } from "../../shared/i18n";

/** The page's background fields: the pictures for the left and the right of a spread, and its music. */
export type BackgroundSlot = "leftBg" | "rightBg" | "musicBg";

export const BACKGROUND_LABELS = (): Record<BackgroundSlot, string> => ({ leftBg: t("左页背景"), rightBg: t("右页背景"), musicBg: t("背景音乐") });

/** Sets or clears (empty path) a background picture or the music of a page. */
export const setBackground: Action<{ slot: BackgroundSlot; path: string; page?: PageRef }> = {
  name: "setBackground",
  get label() {
    return t("背景");
  },
  perform: ({ store }, { slot, path, page }) => {
    const doc = updatePage(store.doc, page ?? store.view.page, (p) => (p[slot] === path ? p : { ...p, [slot]: path }));
    store.commit(BACKGROUND_LABELS()[slot], doc);
  },
};
