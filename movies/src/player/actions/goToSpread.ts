import type { ReaderAction } from "../action";

/** Goes to a spread picked in a panel (none: nothing to go to), closing the panels. */
export const goToSpread: ReaderAction<number | null> = {
  name: "goToSpread",
  perform: ({ panels, book }, spread) => {
    if (spread === null) return;
    panels.close();
    book.go(spread);
  },
};
