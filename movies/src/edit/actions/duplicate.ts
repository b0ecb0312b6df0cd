import { EditorKeys } from "@generated/protocol";
import { keys } from "../action";
import type { Action } from "../action";
import { addCopies } from "./paste";
import { t } from "../../shared/i18n";

export const duplicate: Action = {
  name: "duplicate",
  get label() {
    return t("复制一份");
  },
  keys: keys(...EditorKeys.duplicate),
  enabled: (s) => s.view.selection.length > 0,
  perform: ({ store }) => addCopies(store, store.selectedElements(), t("复制一份")),
};
