import type { Action } from "../action";
import { alignMoves, distributeMoves } from "../geometry";
import type { Alignment } from "../geometry";
import { updateElements } from "../model";
import { t } from "../../shared/i18n";

export type Arrangement = Alignment | "distributeX" | "distributeY";

export const ARRANGEMENT_LABELS = (): Record<Arrangement, string> => ({
  left: t("左对齐"),
  centre: t("水平居中"),
  right: t("右对齐"),
  top: t("顶对齐"),
  middle: t("垂直居中"),
  bottom: t("底对齐"),
  distributeX: t("水平等距"),
  distributeY: t("垂直等距"),
});

/** Lines up two or more selected elements, or spaces three or more evenly; one undo step. */
export const arrange: Action<Arrangement> = {
  name: "arrange",
  get label() {
    return t("对齐");
  },
  enabled: (s) => s.view.selection.length >= 2,
  perform: ({ store }, how) => {
    const sel = store.selectedElements();
    const boxes = sel.map((e) => ({ x: e.x, y: e.y, width: e.width, height: e.height, rotation: e.rotation }));
    const moves = how === "distributeX" || how === "distributeY" ? distributeMoves(boxes, how === "distributeX" ? "x" : "y") : alignMoves(boxes, how);
    const by = new Map(sel.map((e, i) => [e.key, moves[i]!]));
    const r = (v: number) => Math.round(v * 100) / 100;
    const doc = updateElements(store.doc, store.view.page, [...by.keys()], (e) => {
      const m = by.get(e.key)!;
      const x = r(e.x + m.dx);
      const y = r(e.y + m.dy);
      return x === e.x && y === e.y ? e : { ...e, x, y };
    });
    store.endMerge();
    store.commit(ARRANGEMENT_LABELS()[how], doc);
  },
};
