import type { ReaderAction } from "../action";

/** Ctrl+F finds in the magazine, not in the page the browser sees. */
export const openSearch: ReaderAction = {
  name: "openSearch",
  keyTest: (e) => (e.ctrlKey || e.metaKey) && e.key.toLowerCase() === "f",
  takesKey: true,
  perform: ({ panels }) => panels.open("search"),
};
