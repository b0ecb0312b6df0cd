import { EditorKeys } from "@generated/protocol";
import { keys } from "../action";
import type { Action } from "../action";
import { t } from "../../shared/i18n";

export const selectAll: Action = {
  name: "selectAll",
  get label() {
    return t("全选");
  },
  keys: keys(...EditorKeys.selectAll),
  perform: ({ store }) => store.setView({ selection: store.currentPage().elements.map((e) => e.key) }),
};
