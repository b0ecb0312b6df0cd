// What the maker needs to keep the author's work: whether the magazine differs from the one last
// opened, begun or saved (onModifiedChange), and, while it does, a copy of its description now
// and then (onRecoveryCopy) so that a crash loses at most a minute of work.

import type { Doc, PageRef } from "./model";
import { FsCommand } from "@generated/protocol";
import type { FsCommandName } from "@generated/protocol";
import type { EditorStore } from "./store";

export interface Timers {
  set(run: () => void, ms: number): unknown;
  clear(timer: unknown): void;
}

/** At most this long after a change the maker has a copy of it. */
export const RECOVERY_DELAY_MS = 60_000;

export class UnsavedWork {
  private reported: boolean | null = null;
  private reportedSaved: Doc | null | undefined = undefined;
  /** The magazine of the last copy handed to the maker (or the saved one: nothing to recover). */
  private copied: Doc | null;
  private page: PageRef;
  private timer: unknown = null;

  constructor(
    private readonly store: EditorStore,
    private readonly fscommand: (command: FsCommandName, argument: string) => void,
    private readonly describe: (doc: Doc) => string,
    private readonly timers: Timers,
    private readonly delayMs = RECOVERY_DELAY_MS,
  ) {
    this.copied = store.doc;
    this.page = store.view.page;
    store.subscribe(() => this.update());
    this.update();
  }

  private update(): void {
    const store = this.store;
    const modified = store.modified;
    // A save, an open, a new or a recovered magazine: the maker hears the state again even when it
    // did not change, since it takes a finished save as the end of the changes.
    const boundary = store.savedDoc !== this.reportedSaved;
    if (modified !== this.reported || boundary) {
      this.reported = modified;
      this.reportedSaved = store.savedDoc;
      this.fscommand(FsCommand.onModifiedChange, modified ? "true" : "false");
    }
    const pageSwitched = store.view.page !== this.page;
    this.page = store.view.page;
    if (!modified) {
      this.cancelTimer();
      this.copied = store.doc;
      return;
    }
    if (store.doc === this.copied) return;
    // A recovered magazine is copied at once: until then the maker holds no copy of it.
    if (pageSwitched || boundary) this.copyNow();
    else if (this.timer === null) this.timer = this.timers.set(() => this.copyNow(), this.delayMs);
  }

  /** Hands the maker a copy of the magazine as it stands, when it differs from the last copy. */
  copyNow(): void {
    this.cancelTimer();
    const doc = this.store.doc;
    if (!this.store.modified || doc === this.copied) return;
    let text: string;
    try {
      text = this.describe(doc);
    } catch {
      return; // the next change or page switch tries again
    }
    this.copied = doc;
    this.fscommand(FsCommand.onRecoveryCopy, text);
  }

  private cancelTimer(): void {
    if (this.timer === null) return;
    this.timers.clear(this.timer);
    this.timer = null;
  }
}
