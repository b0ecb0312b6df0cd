import type { ReaderAction } from "../action";
import { isOutsideLink } from "../../shared/outsideLink";
import { t } from "../../shared/i18n";

/** A page button with a web or mail address: the address opens outside the magazine. */
export const openAddress: ReaderAction<string> = {
  name: "openAddress",
  perform: ({ openOutside, announce }, url) => {
    const address = url.trim();
    if (!isOutsideLink(address)) return;
    openOutside(address);
    announce(t("正在打开 {url}", { url: address }));
  },
};
