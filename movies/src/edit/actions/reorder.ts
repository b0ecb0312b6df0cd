import { EditorKeys } from "@generated/protocol";
import { keys } from "../action";
import type { Action, KeyChord } from "../action";
import { updatePage } from "../model";
import type { ElementRecord } from "../model";
import { t } from "../../shared/i18n";

export type OrderMove = "front" | "forward" | "backward" | "back";

/** New drawing order after moving the selected elements; later in the list is drawn on top. */
export function reorderList(list: readonly ElementRecord[], selected: ReadonlySet<string>, move: OrderMove): ElementRecord[] {
  const sel = list.filter((e) => selected.has(e.key));
  const rest = list.filter((e) => !selected.has(e.key));
  if (move === "front") return [...rest, ...sel];
  if (move === "back") return [...sel, ...rest];
  const out = list.slice();
  if (move === "forward") {
    for (let i = out.length - 2; i >= 0; i--) {
      if (selected.has(out[i]!.key) && !selected.has(out[i + 1]!.key)) [out[i], out[i + 1]] = [out[i + 1]!, out[i]!];
    }
  } else {
    for (let i = 1; i < out.length; i++) {
      if (selected.has(out[i]!.key) && !selected.has(out[i - 1]!.key)) [out[i], out[i - 1]] = [out[i - 1]!, out[i]!];
    }
  }
  return out;
}

const LABELS = (): Record<OrderMove, string> => ({ front: t("置于顶层"), forward: t("上移一层"), backward: t("下移一层"), back: t("置于底层") });

function orderAction(move: OrderMove, chords: readonly KeyChord[]): Action {
  return {
    name: `order-${move}`,
    label: LABELS()[move],
    keys: keys(...chords),
    enabled: (s) => s.view.selection.length > 0,
    perform: ({ store }) => {
      const sel = new Set(store.view.selection);
      const doc = updatePage(store.doc, store.view.page, (p) => {
        const elements = reorderList(p.elements, sel, move);
        return elements.every((e, i) => e === p.elements[i]) ? p : { ...p, elements };
      });
      store.commit(LABELS()[move], doc);
    },
  };
}

export const bringToFront = orderAction("front", EditorKeys.bringToFront);
export const bringForward = orderAction("forward", EditorKeys.bringForward);
export const sendBackward = orderAction("backward", EditorKeys.sendBackward);
export const sendToBack = orderAction("back", EditorKeys.sendToBack);
