import type { ReaderAction } from "../action";
import { keepForOffline } from "../offline";
import { t } from "../../shared/i18n";

/** Fetches every page's files for reading without a network; says how far it got. */
export const keepOffline: ReaderAction = {
  name: "keepOffline",
  perform: ({ tell }) => {
    tell(t("正在保存整本杂志供离线阅读…"));
    keepForOffline((p) => {
      if (!p.finished) return;
      tell(p.failed === 0 ? t("整本杂志已保存，没有网络也能阅读。") : t("有 {n} 个文件无法保存，其余已保存供离线阅读。", { n: p.failed }));
    }).catch(() => tell(t("无法保存这本杂志供离线阅读。")));
  },
};
