// What every element renderer shares: the small DOM helpers, the stand-in for a missing file, and
// the page's lists that its renderers add their media to.
import type { PageElement } from "../../shared/description";
import type { FlvVideo } from "../media/flvVideo";
import type { NativeVideo } from "../media/nativeVideo";
import type { Sound } from "../media/sound";
import type { PageContext } from "../pageView";
import { t } from "../../shared/i18n";

export function div(className: string, parent?: HTMLElement): HTMLDivElement {
  const d = document.createElement("div");
  d.className = className;
  parent?.appendChild(d);
  return d;
}

export function fileName(location: string): string {
  const parts = location.replace(/\\/g, "/").split("/");
  return parts[parts.length - 1] || location;
}

/** A visible stand-in for a file that is not there (or cannot play here). */
export function placeholder(kind: string, location: string, why = ""): HTMLElement {
  const box = div("k-missing");
  box.setAttribute("role", "img");
  const missing = t("{kind}不可用：{name}", { kind, name: fileName(location) });
  box.setAttribute("aria-label", why ? t("{text}。{why}", { text: missing, why }) : missing);
  div("k-missing-kind", box).textContent = kind;
  if (location) div("k-missing-name", box).textContent = fileName(location);
  if (why) div("k-missing-why", box).textContent = why;
  return box;
}

/** The loads a page waits for before it counts as drawn; a failed one counts as done. */
export class Tracker {
  private pending: Promise<void>[] = [];
  add(p: Promise<unknown>): void {
    this.pending.push(
      p.then(
        () => undefined,
        () => undefined,
      ),
    );
  }
  all(): Promise<void> {
    return Promise.all(this.pending).then(() => undefined);
  }
}

/** A clip of the page: started when the page is entered (at once for a still picture). */
export interface PageClip {
  /** Null where the clip does not try to play; otherwise settles once it plays or has said why not. */
  start(): Promise<void> | null;
  pause(): void;
  dispose(): void;
}

/** What a page's renderers hand to the page, which starts, stops and lets go of it. */
export interface PageParts {
  track: Tracker;
  videos: Array<FlvVideo | NativeVideo>;
  sounds: Sound[];
  autoplaySounds: Sound[];
  clips: PageClip[];
  /** True while the page is being read. */
  entered(): boolean;
}

/** Draws one kind of element into its body, the box the page has placed, sized and turned. */
export type ElementRenderer = (e: PageElement, body: HTMLElement, ctx: PageContext, parts: PageParts) => void;
