import { EditorKeys } from "@generated/protocol";
import { keys } from "../action";
import type { Action } from "../action";
import { t } from "../../shared/i18n";

export const ZOOM_STEPS = [0.25, 0.33, 0.5, 0.67, 0.75, 0.9, 1, 1.25, 1.5, 2, 3, 4];

/** `current` is the scale on screen (also when the view fits the window). */
export function nextZoom(current: number, dir: 1 | -1): number {
  if (dir > 0) return ZOOM_STEPS.find((z) => z > current + 1e-6) ?? ZOOM_STEPS[ZOOM_STEPS.length - 1]!;
  return [...ZOOM_STEPS].reverse().find((z) => z < current - 1e-6) ?? ZOOM_STEPS[0]!;
}

export const zoomIn: Action<number> = {
  name: "zoomIn",
  get label() {
    return t("放大");
  },
  keys: { chords: EditorKeys.zoomIn, arg: (_e, view) => view.scale },
  perform: ({ store }, current) => store.setView({ zoom: nextZoom(current, 1) }),
};

export const zoomOut: Action<number> = {
  name: "zoomOut",
  get label() {
    return t("缩小");
  },
  keys: { chords: EditorKeys.zoomOut, arg: (_e, view) => view.scale },
  perform: ({ store }, current) => store.setView({ zoom: nextZoom(current, -1) }),
};

export const zoomFit: Action = {
  name: "zoomFit",
  get label() {
    return t("适合窗口");
  },
  keys: keys(...EditorKeys.zoomFit),
  perform: ({ store }) => store.setView({ zoom: 0 }),
};
