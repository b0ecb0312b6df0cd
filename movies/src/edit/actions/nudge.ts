import { EditorKeys } from "@generated/protocol";
import type { Action } from "../action";
import { updateElements } from "../model";
import { t } from "../../shared/i18n";

const DIRS: Record<string, [number, number]> = {
  ArrowLeft: [-1, 0],
  ArrowRight: [1, 0],
  ArrowUp: [0, -1],
  ArrowDown: [0, 1],
};

/** Moves the selection by one page pixel, ten with Shift; a run of nudges is one undo step. */
export const nudge: Action<{ dx: number; dy: number }> = {
  name: "nudge",
  get label() {
    return t("微移");
  },
  keys: { chords: EditorKeys.nudge, arg: (e) => nudgeDelta(e.key, e.shiftKey), passOn: true },
  enabled: (s) => s.view.selection.length > 0,
  perform: ({ store }, { dx, dy }) => {
    const doc = updateElements(store.doc, store.view.page, store.view.selection, (e) => ({ ...e, x: e.x + dx, y: e.y + dy }));
    store.commit(t("微移"), doc, {}, store.view.selection.join(","));
  },
};

export function nudgeDelta(key: string, shift: boolean): { dx: number; dy: number } {
  const [x, y] = DIRS[key] ?? [0, 0];
  const step = shift ? 10 : 1;
  return { dx: x * step, dy: y * step };
}
