// What every action of the reader looks like: the bar, the keys, the wheel, the panels and the
// buttons on the pages all run actions through `run`, so each behaves the same whichever way the
// reader reaches it.
import type { LazyMagazine } from "../shared/description";
import type { Bridge } from "../shared/bridge";
import type { Book } from "./book";
import type { BackgroundMusic } from "./music";
import type { ButtonSounds } from "./buttonSounds";
import type { FoundWords } from "./foundWords";
import type { Panels } from "./panels/panels";
import type { ReadingSpread } from "./spreads";
import type { ZoomPan } from "./zoom";

/** The reader as the actions see it. */
export interface ReaderContext {
  readonly magazine: LazyMagazine;
  readonly spreads: ReadingSpread[];
  readonly book: Book;
  readonly zoom: ZoomPan;
  readonly music: BackgroundMusic;
  readonly sounds: ButtonSounds;
  readonly panels: Panels;
  /** The bar's page number field. */
  readonly pageField: HTMLInputElement;
  /** The stage the book lies on. */
  readonly stage: HTMLElement;
  readonly bridge: Bridge;
  /** The words a search found, marked on the spread it went to. */
  readonly found: FoundWords;
  /** Opens an outside address (a web or mail address the magazine links to). */
  openOutside(address: string): void;
  /** Tells screen readers (the polite live region). */
  announce(words: string): void;
  /** Tells everyone: a short line over the bar for a moment, and screen readers. */
  tell(words: string): void;
}

export interface ReaderAction<A = void> {
  readonly name: string;
  /** The key that runs it, for actions that take no argument. */
  readonly keyTest?: (e: KeyboardEvent) => boolean;
  /** The key is the reader's alone: the browser does nothing more with it. */
  readonly takesKey?: boolean;
  perform(ctx: ReaderContext, arg: A): void;
}

/** No Ctrl, Meta or Alt: the keys a reader presses alone. */
export const plain = (e: KeyboardEvent): boolean => !e.ctrlKey && !e.metaKey && !e.altKey;

export function run<A>(ctx: ReaderContext, action: ReaderAction<A>, arg: A): void {
  action.perform(ctx, arg);
}
