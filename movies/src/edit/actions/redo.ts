import { EditorKeys } from "@generated/protocol";
import { keys } from "../action";
import type { Action } from "../action";
import { t } from "../../shared/i18n";

/** Does again what undo took back (Ctrl+Shift+Z or Ctrl+Y). */
export const redo: Action = {
  name: "redo",
  get label() {
    return t("重做");
  },
  keys: keys(...EditorKeys.redo),
  enabled: (s) => s.history.canRedo,
  perform: ({ store }) => {
    store.redo();
  },
};
