// The cover the web page's first script (kovi/cover.js) draws before the player's script has
// come, and how the player takes it over: the very page view, moved into the book, so that nothing
// is drawn or fetched a second time and the reader sees no change. Both scripts are built from
// these sources; the view crosses from one to the other through one global.
import type { ButtonProps, PageElement } from "../shared/description";
import type { PageContext, PageView } from "./pageView";
import type { Side } from "./spreads";

/** What a drawn page asks of the reader while it is read (answered by the player once it runs). */
export type CoverAnswers = Pick<PageContext, "onButton" | "muted" | "videosHeldBack" | "shownScale">;

export interface DrawnCover {
  /** The side of the first spread it was drawn as. */
  side: Side;
  view: PageView;
  /** From now on the player answers for the page. */
  answer(answers: CoverAnswers): void;
}

declare global {
  interface Window {
    koviDrawnCover?: DrawnCover;
  }
}

/** Answers that wait for the player: a button pressed before it has come is done when it comes. */
export function answersForNow(scale: () => number): { answers: CoverAnswers; answer(answers: CoverAnswers): void } {
  let player: CoverAnswers | null = null;
  let pressed: [ButtonProps, PageElement] | null = null;
  return {
    answers: {
      onButton: (b, e) => (player ? player.onButton(b, e) : (pressed = [b, e])),
      muted: () => player?.muted() ?? false,
      videosHeldBack: () => player?.videosHeldBack?.() ?? false,
      shownScale: () => player?.shownScale?.() ?? scale(),
    },
    answer(answers) {
      player = answers;
      if (pressed) answers.onButton(...pressed);
      pressed = null;
    },
  };
}

const sameSide = (a: Side, b: Side) => a.source.kind === b.source.kind && a.half === b.half && a.face === b.face;

/** The drawn cover's view where `side` is the side it was drawn as; given out once. */
export function takeDrawnCover(side: Side, answers: CoverAnswers): PageView | null {
  const drawn = window.koviDrawnCover;
  if (!drawn || !sameSide(drawn.side, side)) return null;
  window.koviDrawnCover = undefined;
  drawn.answer(answers);
  return drawn.view;
}

/** A drawn cover the book did not take (the window changed its shape meanwhile) is let go. */
export function dropDrawnCover(): void {
  window.koviDrawnCover?.view.dispose();
  window.koviDrawnCover = undefined;
}
