import type { ReaderAction } from "../action";
import { spreadOfRef } from "../spreads";

/** A page button that goes to a page of the magazine. */
export const goToPageRef: ReaderAction<string> = {
  name: "goToPageRef",
  perform: ({ spreads, book }, ref) => {
    const at = spreadOfRef(spreads, ref);
    if (at !== null) book.go(at);
  },
};
