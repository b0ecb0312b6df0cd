// One page of the magazine drawn into the DOM at the description's own page size: background
// colour and picture, then every element in drawing order, each placed in a box of its own and
// drawn by the renderer of its kind (elements/). A file that is missing shows a placeholder where
// it belongs; the rest of the page plays.
import type { ButtonProps, LazyMagazine, Page, PageElement } from "../shared/description";
import type { Half } from "./spreads";
import { entranceKeyframes, entranceTiming } from "./entrances";
import type { FlvVideo } from "./media/flvVideo";
import type { NativeVideo } from "./media/nativeVideo";
import type { Sound } from "./media/sound";
import { div, Tracker, type PageClip, type PageParts } from "./elements/parts";
import { picture } from "./elements/picture";
import { rendererOf } from "./elements/renderers";
import { t } from "../shared/i18n";

export interface PageContext {
  magazine: LazyMagazine;
  /** The URL of a file the description names, or null when it names none. */
  url(location: string): string | null;
  /** "live": the reader's pages; "still": thumbnails and the cover picture (nothing plays). */
  mode: "live" | "still";
  /** The magazine's language, on every page (undefined: the page says none). */
  lang?: string;
  onButton(button: ButtonProps, element: PageElement): void;
  /** Sounds started on this page, so that the one mute control reaches them. */
  muted(): boolean;
  /** True while videos must not start by themselves (see FlvVideo's heldBack). */
  videosHeldBack?(): boolean;
  /** The MP4 an export made of this FLV URL, where the browser should play that instead. */
  nativeVideo?(url: string): string | null;
  /** The srcset of smaller copies an export made of this picture URL, or null. */
  pictureSet?(url: string): string | null;
  /** CSS pixels a page pixel takes on the screen now (1 before the book is laid out). */
  shownScale?(): number;
  /** The address a picture URL was already asked for by the page (the cover's), or null. */
  fetchedEarly?(url: string): Promise<string> | null;
  /** Where set, the page's pictures are asked for only once this settles (after the cover's). */
  picturesAfter?: Promise<void>;
}

export interface PageView {
  root: HTMLElement;
  /** Settles when every picture and clip of the page is drawn or has failed (videos load when read). */
  drawn: Promise<void>;
  /** The page is being read: entrance effects and autoplaying media start. */
  enter(reducedMotion: boolean): void;
  /** The page was turned away: media pause, entrances wait for the next visit. */
  leave(): void;
  /** The page leaves the window: every player and fetched file is let go. */
  dispose(): void;
  /** Sounds of the page (for muting). */
  sounds(): Sound[];
}

/**
 * Runs `step` on every medium of a page. One medium that throws does not keep the others from
 * starting or stopping, nor the turn that asked for it from finishing.
 */
function each<T>(media: T[], step: (m: T) => void): void {
  for (const m of media) {
    try {
      step(m);
    } catch (e) {
      console.error("a medium of the page failed:", e);
    }
  }
}

/**
 * The frame every element kind is drawn in: a box at the element's place and size on the page, and
 * inside it the body, turned and faded as the element says, that its renderer fills.
 */
function elementFrame(e: PageElement, page: HTMLElement): { box: HTMLElement; body: HTMLElement } {
  const box = div(`k-el k-type-${e.type.replace(/[^A-Za-z0-9]/g, "")}`, page);
  box.style.left = `${e.x}px`;
  box.style.top = `${e.y}px`;
  box.style.width = `${e.width}px`;
  box.style.height = `${e.height}px`;
  const body = div("k-body", box);
  if (e.rotation) body.style.transform = `rotate(${e.rotation}deg)`;
  if (e.opacity < 1) body.style.opacity = String(e.opacity);
  return { box, body };
}

/** Draws one page. `half` says which side of the spread it lies on (it picks the background). */
export function renderPage(page: Page | null, half: Half, ctx: PageContext): PageView {
  const { magazine } = ctx;
  const root = div("k-page");
  if (ctx.lang !== undefined) root.lang = ctx.lang;
  root.style.width = `${magazine.pageWidth}px`;
  root.style.height = `${magazine.pageHeight}px`;
  const track = new Tracker();
  const videos: Array<FlvVideo | NativeVideo> = [];
  const sounds: Sound[] = [];
  const clips: PageClip[] = [];
  const entrances: Array<{ el: HTMLElement; e: PageElement }> = [];
  const autoplaySounds: Sound[] = [];
  let animations: Animation[] = [];

  if (!page) {
    root.classList.add("k-blank");
    return { root, drawn: Promise.resolve(), enter() {}, leave() {}, dispose() {}, sounds: () => [] };
  }

  root.style.background = page.bgColor;
  // A page on the left uses the left background; the other one stands in when it is empty.
  const bg = half === "left" ? page.leftBg || page.rightBg : page.rightBg || page.leftBg;
  if (bg) {
    const layer = div("k-bg", root);
    layer.appendChild(picture(bg, ctx, track, { w: magazine.pageWidth, h: magazine.pageHeight }, t("背景")));
  }

  let entered = false;
  const parts: PageParts = { track, videos, sounds, autoplaySounds, clips, entered: () => entered };
  for (const e of page.elements) {
    const { box, body } = elementFrame(e, root);
    const render = rendererOf(e.type);
    if (render) render(e, body, ctx, parts);
    // An element type this version does not know: nothing is drawn, nothing breaks.
    else box.hidden = true;
    if (entranceKeyframes(e.entrance.kind)) {
      entrances.push({ el: box, e });
      if (ctx.mode === "live") box.classList.add("k-waiting");
    }
  }

  // Clips start at once when a picture is made (the cover) and when the page is entered otherwise.
  const startClips = () => {
    for (const clip of clips) {
      const started = clip.start();
      if (started && ctx.mode === "still") track.add(started);
    }
  };
  if (ctx.mode === "still") startClips();

  return {
    root,
    drawn: track.all(),
    enter(reducedMotion: boolean) {
      if (entered) return;
      entered = true;
      for (const { el, e } of entrances) {
        el.classList.remove("k-waiting");
        const frames = entranceKeyframes(e.entrance.kind);
        if (reducedMotion || !frames || typeof el.animate !== "function") continue;
        const { duration, delay } = entranceTiming(e.entrance);
        animations.push(el.animate(frames, { duration, delay, easing: "ease-out", fill: "backwards" }));
      }
      startClips();
      each(videos, (v) => v.enter());
      for (const s of autoplaySounds) {
        s.muted = ctx.muted();
        void s.play(true);
      }
    },
    leave() {
      if (!entered) return;
      entered = false;
      for (const a of animations) a.cancel();
      animations = [];
      for (const { el } of entrances) el.classList.add("k-waiting");
      each(videos, (v) => v.leave());
      each(sounds, (s) => s.pause());
      each(clips, (c) => c.pause());
    },
    dispose() {
      for (const a of animations) a.cancel();
      each(videos, (v) => v.dispose());
      each(sounds, (s) => s.dispose());
      each(clips, (c) => c.dispose());
      // Let go of the pictures themselves, not only of their elements, so the engine can drop
      // their decoded pixels now rather than when its cache next fills up.
      for (const img of root.querySelectorAll("img")) img.removeAttribute("src");
      // A canvas keeps its pixels until it is collected; emptied now, they go at once.
      for (const canvas of root.querySelectorAll("canvas")) {
        canvas.width = 0;
        canvas.height = 0;
      }
      root.replaceChildren();
    },
    sounds: () => sounds,
  };
}
