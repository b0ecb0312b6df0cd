import { EditorKeys } from "@generated/protocol";
import { keys } from "../action";
import type { Action } from "../action";
import { t } from "../../shared/i18n";

/** Takes back the last step (Ctrl+Z or Alt+Backspace, the toolbar, or the maker's "onWithdraw"). */
export const undo: Action = {
  name: "undo",
  get label() {
    return t("撤销");
  },
  keys: keys(...EditorKeys.undo),
  enabled: (s) => s.history.canUndo,
  perform: ({ store }) => {
    store.undo();
  },
};
