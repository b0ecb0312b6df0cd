import type { ReaderAction } from "../action";
import { t } from "../../shared/i18n";

/** A page button with a web address: the address opens outside the magazine. */
export const openAddress: ReaderAction<string> = {
  name: "openAddress",
  perform: ({ bridge, announce }, url) => {
    if (!/^https?:\/\//i.test(url.trim())) return;
    // The host decides (the view itself reaches nothing).
    bridge.fscommand("openUrl", url.trim());
    announce(t("正在打开 {url}", { url: url.trim() }));
  },
};
