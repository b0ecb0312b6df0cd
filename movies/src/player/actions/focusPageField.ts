import { plain } from "../action";
import type { ReaderAction } from "../action";

/** Go to a page: the number field takes the keys. */
export const focusPageField: ReaderAction = {
  name: "focusPageField",
  keyTest: (e) => plain(e) && (e.key === "g" || e.key === "G"),
  takesKey: true,
  perform: ({ pageField }) => {
    pageField.focus();
    pageField.select();
  },
};
