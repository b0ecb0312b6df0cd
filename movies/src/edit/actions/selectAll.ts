import { ctrl } from "../action";
import type { Action } from "../action";
import { t } from "../../shared/i18n";

export const selectAll: Action = {
  name: "selectAll",
  get label() {
    return t("全选");
  },
  keyTest: (e) => ctrl(e) && e.key.toLowerCase() === "a",
  perform: ({ store }) => store.setView({ selection: store.currentPage().elements.map((e) => e.key) }),
};
