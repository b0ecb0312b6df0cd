import type { ReaderAction } from "../action";
import { spreadOfPage } from "../spreads";
import { t } from "../../shared/i18n";

/** Goes to the page typed into the bar's field; a page the magazine lacks is said, not gone to. */
export const goToTypedPage: ReaderAction<string> = {
  name: "goToTypedPage",
  perform: ({ spreads, pageField, book, announce }, typed) => {
    const at = spreadOfPage(spreads, typed);
    if (at === null) {
      announce(t("没有“{page}”这一页。", { page: pageField.value.trim() }));
      pageField.select();
      return;
    }
    pageField.blur();
    book.go(at);
  },
};
