import type { Action } from "../action";
import type { Box } from "../geometry";
import { updateElements } from "../model";
import { t } from "../../shared/i18n";

/**
 * Gives elements new boxes (a move, resize or rotation by the mouse). `gesture` names one drag:
 * every frame of the drag lands in the same undo step.
 */
export const transform: Action<{ boxes: Record<string, Box>; gesture: string; label?: string }> = {
  name: "transform",
  get label() {
    return t("移动");
  },
  perform: ({ store }, { boxes, gesture, label }) => {
    const ids = Object.keys(boxes);
    const doc = updateElements(store.doc, store.view.page, ids, (e) => {
      const b = boxes[e.key]!;
      const r = (v: number) => Math.round(v * 100) / 100;
      const next = { x: r(b.x), y: r(b.y), width: r(b.width), height: r(b.height), rotation: r(b.rotation) };
      return next.x === e.x && next.y === e.y && next.width === e.width && next.height === e.height && next.rotation === e.rotation ? e : { ...e, ...next };
    });
    store.commit(label ?? t("移动"), doc, {}, gesture);
  },
};
