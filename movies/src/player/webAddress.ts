// The web player's address and its neighbours: the spread being read is kept in the address
// ("#p=5"), a turn replaces the entry (a reader turning fifty pages does not get fifty Back
// steps), a jump adds one (Back returns to the spread before it), and every change is told to
// the page (a "kovi:pagechange" event on window) and to the frame around it (postMessage), so
// that a site can count readings itself; the player itself tracks nothing.
import { addressForSpread, pageChange, spreadForAddress } from "./deepLink";
import type { ReadingSpread } from "./spreads";

export const PAGE_CHANGE_EVENT = "kovi:pagechange";

/** The parts of window the address needs (a fake in tests). */
export interface AddressWindow {
  location: { hash: string };
  history: { pushState(data: unknown, unused: string, url?: string): void; replaceState(data: unknown, unused: string, url?: string): void };
  addEventListener(type: "popstate" | "hashchange", listener: () => void): void;
  dispatchEvent(event: Event): boolean;
  parent: { postMessage(message: unknown, targetOrigin: string): void } | null;
}

export class WebAddress {
  private shown: number | null = null;
  // The spread the address asked for, while the book goes there: its arrival is no new entry.
  private followingAddress: number | null = null;

  constructor(
    private readonly spreads: ReadingSpread[],
    private readonly go: (reading: number) => void,
    private readonly win: AddressWindow,
  ) {
    const follow = () => {
      const wanted = spreadForAddress(this.spreads, this.win.location.hash);
      if (wanted === null || wanted === this.shown) return;
      this.followingAddress = wanted;
      this.go(wanted);
    };
    win.addEventListener("popstate", follow);
    win.addEventListener("hashchange", follow);
  }

  /** The spread to open first: the address's, else the cover. */
  startSpread(): number {
    return spreadForAddress(this.spreads, this.win.location.hash) ?? 0;
  }

  /** The book shows this spread now. */
  arrived(reading: number): void {
    const previous = this.shown;
    this.shown = reading;
    const address = addressForSpread(this.spreads, reading);
    const byAddress = this.followingAddress === reading;
    this.followingAddress = null;
    if (address && !byAddress && this.win.location.hash !== address) {
      const jump = previous !== null && Math.abs(reading - previous) > 1;
      // A file opened from the disk, or a sandboxed frame, may refuse the history: reading goes on.
      try {
        if (jump) this.win.history.pushState(null, "", address);
        else this.win.history.replaceState(null, "", address);
      } catch {
        /* the address simply stays */
      }
    }
    const detail = pageChange(this.spreads, reading);
    this.win.dispatchEvent(new CustomEvent(PAGE_CHANGE_EVENT, { detail }));
    if (this.win.parent && this.win.parent !== (this.win as unknown)) {
      this.win.parent.postMessage({ type: PAGE_CHANGE_EVENT, ...detail }, "*");
    }
  }
}
