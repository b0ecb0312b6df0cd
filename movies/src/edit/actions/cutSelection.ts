import { EditorKeys } from "@generated/protocol";
import { keys } from "../action";
import type { Action } from "../action";
import { copySelection } from "./copySelection";
import { deleteSelection } from "./deleteSelection";
import { t } from "../../shared/i18n";

export const cutSelection: Action = {
  name: "cut",
  get label() {
    return t("剪切");
  },
  keys: keys(...EditorKeys.cut),
  enabled: (s) => s.view.selection.length > 0,
  perform: (ctx) => {
    copySelection.perform(ctx);
    deleteSelection.perform(ctx);
  },
};
