import type { Action } from "../action";
import { updatePage } from "../model";
import type { PageRef } from "../model";
import { t } from "../../shared/i18n";

/** The colour under the page's background picture ("#rrggbb"); a run of picks is one step. */
export const setPageColour: Action<{ colour: string; page?: PageRef }> = {
  name: "setPageColour",
  get label() {
    return t("页面底色");
  },
  perform: ({ store }, { colour, page }) => {
    if (!/^#[0-9a-f]{6}$/.test(colour)) return;
    const ref = page ?? store.view.page;
    const doc = updatePage(store.doc, ref, (p) => (p.bgColor === colour ? p : { ...p, bgColor: colour }));
    store.commit(t("页面底色"), doc, {}, `colour:${String(ref)}`);
  },
};
