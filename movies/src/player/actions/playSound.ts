import type { ReaderAction } from "../action";

/** A page button that plays the sound of an audio element, wherever its page is. */
export const playSound: ReaderAction<string> = {
  name: "playSound",
  perform: ({ sounds }, id) => void sounds.play(id),
};
