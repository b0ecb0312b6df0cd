import { plain } from "../action";
import type { ReaderAction } from "../action";

export const zoomIn: ReaderAction = {
  name: "zoomIn",
  keyTest: (e) => plain(e) && (e.key === "+" || e.key === "="),
  takesKey: true,
  perform: ({ zoom }) => zoom.step(1),
};

export const zoomOut: ReaderAction = {
  name: "zoomOut",
  keyTest: (e) => plain(e) && e.key === "-",
  takesKey: true,
  perform: ({ zoom }) => zoom.step(-1),
};

/** Back to the whole page. */
export const zoomReset: ReaderAction = {
  name: "zoomReset",
  keyTest: (e) => plain(e) && e.key === "0",
  perform: ({ zoom }) => zoom.reset(),
};

/** Moves a zoomed page by screen pixels. */
export const pan: ReaderAction<{ dx: number; dy: number }> = {
  name: "pan",
  perform: ({ zoom }, { dx, dy }) => zoom.panBy(dx, dy),
};
