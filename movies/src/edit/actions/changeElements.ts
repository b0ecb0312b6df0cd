import type { Action } from "../action";
import { updateElements } from "../model";
import type { ElementRecord, PageRef } from "../model";
import { t } from "../../shared/i18n";

/**
 * Changes fields of elements (the selection unless `keys` names others): opacity, text style and
 * content, button action, entrance effect. `mergeKey` joins a run of changes (a slider being
 * dragged, a text being typed) into one undo step.
 */
export const changeElements: Action<{
  label: string;
  change: (e: ElementRecord) => Partial<ElementRecord>;
  keys?: readonly string[];
  page?: PageRef;
  mergeKey?: string;
}> = {
  name: "changeElements",
  get label() {
    return t("修改");
  },
  perform: ({ store }, { label, change, keys, page, mergeKey }) => {
    const targets = keys ?? store.view.selection;
    if (targets.length === 0) return;
    const doc = updateElements(store.doc, page ?? store.view.page, targets, (e) => {
      const c = change(e);
      const names = Object.keys(c) as (keyof ElementRecord)[];
      return names.every((k) => sameValue(c[k], e[k])) ? e : { ...e, ...c };
    });
    store.commit(label, doc, {}, mergeKey);
  },
};

function sameValue(a: unknown, b: unknown): boolean {
  if (a === b) return true;
  if (typeof a !== "object" || typeof b !== "object" || a === null || b === null) return false;
  const ka = Object.keys(a);
  return ka.length === Object.keys(b).length && ka.every((k) => (a as Record<string, unknown>)[k] === (b as Record<string, unknown>)[k]);
}
