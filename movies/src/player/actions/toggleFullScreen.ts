import { plain } from "../action";
import type { ReaderAction } from "../action";

export const toggleFullScreen: ReaderAction = {
  name: "toggleFullScreen",
  keyTest: (e) => plain(e) && (e.key === "f" || e.key === "F"),
  perform: () => {
    if (document.fullscreenElement) void document.exitFullscreen?.();
    else void document.documentElement.requestFullscreen?.().catch(() => undefined);
  },
};
