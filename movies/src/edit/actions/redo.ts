import { ctrl } from "../action";
import type { Action } from "../action";
import { t } from "../../shared/i18n";

/** Does again what undo took back (Ctrl+Shift+Z or Ctrl+Y). */
export const redo: Action = {
  name: "redo",
  get label() {
    return t("重做");
  },
  keyTest: (e) => ctrl(e) && ((e.shiftKey && e.key.toLowerCase() === "z") || (!e.shiftKey && e.key.toLowerCase() === "y")),
  enabled: (s) => s.history.canRedo,
  perform: ({ store }) => {
    store.redo();
  },
};
