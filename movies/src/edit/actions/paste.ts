import { EditorKeys } from "@generated/protocol";
import { newId } from "../../shared/description";
import { keys } from "../action";
import type { Action } from "../action";
import { newKey, updatePage } from "../model";
import type { ElementRecord } from "../model";
import type { EditorStore } from "../store";
import { t } from "../../shared/i18n";

const OFFSET = 16;

/** Adds copies of `elements` on top of the current page, moved a little when they would cover the originals. */
export function addCopies(store: EditorStore, elements: readonly ElementRecord[], label: string): void {
  if (elements.length === 0) return;
  const page = store.currentPage();
  const taken = new Set(page.elements.map((e) => `${e.x},${e.y},${e.width},${e.height}`));
  let shift = 0;
  while (elements.some((e) => taken.has(`${e.x + shift},${e.y + shift},${e.width},${e.height}`))) shift += OFFSET;
  // A copy is a new element with an identity of its own; what the original carried that this
  // editor does not know is copied with it.
  const copies = elements.map((e) => ({ ...e, key: newKey("e"), id: newId(), x: e.x + shift, y: e.y + shift }));
  const doc = updatePage(store.doc, store.view.page, (p) => ({ ...p, elements: [...p.elements, ...copies] }));
  store.commit(label, doc, { selection: copies.map((c) => c.key), editingText: null });
}

export const paste: Action = {
  name: "paste",
  get label() {
    return t("粘贴");
  },
  keys: keys(...EditorKeys.paste),
  enabled: (s) => s.clipboard.length > 0,
  perform: ({ store }) => addCopies(store, store.clipboard, t("粘贴")),
};
