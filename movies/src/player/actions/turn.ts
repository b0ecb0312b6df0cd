import type { ReaderAction } from "../action";
import type { Move } from "../navigation";

/** Turns the pages: next, previous, to the first or the last spread. */
export const turn: ReaderAction<Move> = {
  name: "turn",
  perform: ({ book }, move) => book.turn(move),
};
