import { plain } from "../action";
import type { ReaderAction } from "../action";

/** Silences every sound of the magazine, or lets them all be heard again. */
export const toggleMute: ReaderAction = {
  name: "toggleMute",
  keyTest: (e) => plain(e) && (e.key === "m" || e.key === "M"),
  perform: ({ music, book, sounds, stage }) => {
    // A blocked start counts as silence: the reader's press starts the music.
    if (music.blocked) {
      music.setMuted(false);
      return;
    }
    const muted = !music.muted;
    music.setMuted(muted);
    for (const v of book.views()) for (const s of v.sounds()) s.muted = muted;
    sounds.setMuted(muted);
    for (const media of stage.querySelectorAll<HTMLMediaElement>("video")) media.muted = muted;
  },
};
