import type { ReaderAction } from "../action";
import { shareAddress } from "../sharing";
import { t } from "../../shared/i18n";

/** Shares (or copies) the address of the page being read; says what became of it. */
export const sharePage: ReaderAction = {
  name: "sharePage",
  perform: ({ magazine, announce, tell }) => {
    const address = location.href;
    void shareAddress(address, magazine.title, navigator).then((result) => {
      if (result === "copied") tell(t("已复制这一页的地址。"));
      else if (result === "failed") tell(t("无法复制地址：{url}", { url: address }));
      else if (result === "shared") announce(t("已分享这一页。"));
    });
  },
};
