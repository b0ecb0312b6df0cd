import { keys } from "../action";
import type { Action } from "../action";
import { t } from "../../shared/i18n";

/** Takes back the last step (Ctrl+Z or Alt+Backspace, the toolbar, or the maker's "onWithdraw"). */
export const undo: Action = {
  name: "undo",
  get label() {
    return t("撤销");
  },
  // Alt+Backspace as the maker's own shortcut has it.
  keys: keys({ keys: ["z"], ctrl: true, shift: false }, { keys: ["Backspace"], ctrl: false, alt: true }),
  enabled: (s) => s.history.canUndo,
  perform: ({ store }) => {
    store.undo();
  },
};
