import type { ReaderAction } from "../action";

/** Escape: closes the open panel, or else goes back to the whole page. */
export const closePanelOrZoom: ReaderAction = {
  name: "closePanelOrZoom",
  keyTest: (e) => e.key === "Escape",
  perform: ({ panels, zoom }) => {
    if (panels.close()) return;
    zoom.reset();
  },
};
