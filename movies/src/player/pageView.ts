// One page of the magazine drawn into the DOM at the description's own page size: background
// colour and picture, then every element in drawing order. Text stays real text. A file that is
// missing shows a placeholder where it belongs; the rest of the page plays.
import type { ButtonProps, LazyMagazine, Page, PageElement } from "../shared/description";
import type { TemplateData } from "../shared/templet";
import { SlotKind } from "../shared/templet";
import { applyTextStyle } from "../shared/render-template";
import type { Half } from "./spreads";
import { entranceKeyframes, entranceTiming } from "./entrances";
import { FlvVideo } from "./media/flvVideo";
import { NativeVideo } from "./media/nativeVideo";
import { Sound } from "./media/sound";
import { FlashClip, type ClipTrouble } from "./media/flashClip";
import { canvasSize, fitRects, type Fit } from "./pictureFit";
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

function div(className: string, parent?: HTMLElement): HTMLDivElement {
  const d = document.createElement("div");
  d.className = className;
  parent?.appendChild(d);
  return d;
}

function fileName(location: string): string {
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

// Flash clips play through WebAssembly, which a browser does not load from a page opened from the
// disk; such a page says where the clip does play.
const clipsCannotPlayHere = (): boolean => typeof location !== "undefined" && location.protocol === "file:";

/** A clip that does not play says why, in the reader's words. */
function showClipTrouble(box: HTMLElement, kind: string, location: string, trouble: ClipTrouble): void {
  if (box.querySelector(".k-missing")) return;
  box.appendChild(placeholder(kind, location, trouble === "missing" ? t("文件不在杂志里。") : t("这个动画无法在这里播放。")));
}

/** What a button does, in words for its label. */
export function buttonLabel(e: PageElement, magazine: LazyMagazine): string {
  const text = e.text.content.trim();
  const b = e.button;
  let what = "";
  if (b.action === "gotoPage") {
    what = b.page === "coverPage" ? t("转到封面") : b.page === "backCover" ? t("转到封底") : t("转到第 {n} 页", { n: Number(b.page) + 1 });
  } else if (b.action === "openUrl") what = t("打开 {url}", { url: b.url });
  else if (b.action === "playSound") what = t("播放声音");
  if (text && what) return t("{text}：{action}", { text, action: what });
  return text || what || t("按钮");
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

class Tracker {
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

// Pictures are shown at most this many canvas pixels per page pixel (room for zooming in twice).
const PICTURE_DENSITY = 2;

function picture(
  location: string,
  ctx: PageContext,
  track: Tracker,
  box: { w: number; h: number },
  kind = t("图片"),
  fit: Fit = "fill",
  standIn: () => HTMLElement = () => placeholder(kind, location),
): HTMLElement {
  const url = ctx.url(location);
  if (!url) return standIn();
  const img = document.createElement("img");
  img.alt = "";
  img.draggable = false;
  img.decoding = "async";
  img.className = "k-fill";
  img.style.objectFit = fit;
  // A picture the page itself asked for comes from that same request, at the size it chose.
  const early = ctx.mode === "live" ? (ctx.fetchedEarly?.(url) ?? null) : null;
  const set = ctx.mode === "live" && !early ? ctx.pictureSet?.(url) : null;
  if (set) {
    // The browser picks the copy for the width shown and the screen's density.
    img.sizes = `${Math.max(1, Math.round(box.w * (ctx.shownScale?.() || 1)))}px`;
    img.srcset = set;
  }
  const wrap = div("k-fill");
  wrap.appendChild(img);
  track.add(
    new Promise<void>((resolve) => {
      img.onload = () => {
        // Decoded before the page turns into view, so a turn never waits for a big picture; a big
        // one is drawn down once into a canvas and the photograph itself let go.
        img.decode().then(() => {
          shrink(img, box, fit);
          resolve();
        }, resolve);
      };
      img.onerror = () => {
        img.replaceWith(standIn());
        resolve();
      };
    }),
  );
  const after = early ?? ctx.picturesAfter?.then(() => url);
  if (after) void after.then((src) => (img.src = src));
  else img.src = url;
  return wrap;
}

function shrink(img: HTMLImageElement, box: { w: number; h: number }, fit: Fit): void {
  const natural = { w: img.naturalWidth, h: img.naturalHeight };
  if (!img.isConnected && !img.parentElement) return;
  const size = canvasSize(natural, box, PICTURE_DENSITY * (window.devicePixelRatio || 1));
  if (box.w <= 0 || box.h <= 0 || natural.w <= 0 || natural.h <= 0) return;
  // A picture stretched to another shape is drawn as it is shown: a browser warns of a stretched
  // <img>. Others stay as they are where they are small or the box shows them at full size.
  const stretched = fit === "fill" && Math.abs((natural.w * box.h) / (natural.h * box.w) - 1) > 0.02;
  if (!stretched && size.w * size.h >= natural.w * natural.h * 0.7) return;
  const canvas = document.createElement("canvas");
  const aspect = box.w / box.h;
  // The canvas has the box's proportions; the picture is placed in it as the fit says.
  canvas.width = fit === "fill" ? size.w : Math.round(Math.max(size.w, size.h * aspect));
  canvas.height = fit === "fill" ? size.h : Math.round(canvas.width / aspect);
  // Drawn once and never animated, so the engine keeps it in memory and paints it with its page:
  // a canvas of its own layer would make every clipped frame of a turn mask each picture apart.
  const g = canvas.getContext("2d", { willReadFrequently: true });
  if (!g) return;
  g.imageSmoothingQuality = "high";
  const { source, target } = fitRects(natural.w, natural.h, canvas.width, canvas.height, fit);
  g.drawImage(img, source.x, source.y, source.w, source.h, target.x, target.y, target.w, target.h);
  canvas.className = "k-fill";
  canvas.setAttribute("aria-hidden", "true");
  img.replaceWith(canvas);
  // The set first: without a src the engine would pick from it and fetch again.
  img.removeAttribute("srcset");
  img.removeAttribute("src");
}

function drawTemplate(tpl: TemplateData, box: HTMLElement, width: number, height: number, ctx: PageContext, track: Tracker): void {
  const inner = div("k-template", box);
  const tw = tpl.width > 0 ? tpl.width : width;
  const th = tpl.height > 0 ? tpl.height : height;
  inner.style.width = `${tw}px`;
  inner.style.height = `${th}px`;
  inner.style.background = tpl.background;
  // The template was laid out at its own size; the element's box may be larger or smaller.
  inner.style.transform = `scale(${width / tw}, ${height / th})`;
  for (const slot of tpl.slots) {
    if (!slot.isUse) continue;
    const el = div("k-slot", inner);
    el.style.left = `${slot.x}px`;
    el.style.top = `${slot.y}px`;
    el.style.width = `${slot.width}px`;
    el.style.height = `${slot.height}px`;
    if (slot.kind === SlotKind.picture) {
      if (slot.picture.picPath) el.appendChild(picture(slot.picture.picPath, ctx, track, { w: slot.width, h: slot.height }, t("图片"), slot.picture.fit));
    } else if (slot.kind === SlotKind.text) {
      const text = div("k-text", el);
      applyTextStyle(text, slot.text);
      text.textContent = slot.text.text;
    } else if (slot.kind === SlotKind.color) {
      el.style.background = slot.color.color;
      el.style.opacity = String(slot.color.opacity);
    }
  }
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
  const clips: Array<{ clip: FlashClip; box: HTMLElement; location: string; kind: string }> = [];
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

  for (const e of page.elements) {
    const box = div(`k-el k-type-${e.type.replace(/[^A-Za-z0-9]/g, "")}`, root);
    box.style.left = `${e.x}px`;
    box.style.top = `${e.y}px`;
    box.style.width = `${e.width}px`;
    box.style.height = `${e.height}px`;
    const body = div("k-body", box);
    if (e.rotation) body.style.transform = `rotate(${e.rotation}deg)`;
    if (e.opacity < 1) body.style.opacity = String(e.opacity);

    switch (e.type) {
      case "picture":
        body.appendChild(picture(e.name, ctx, track, { w: e.width, h: e.height }));
        break;
      case "text": {
        const text = div("k-text", body);
        applyTextStyle(text, e.text);
        text.textContent = e.text.content;
        break;
      }
      case "button": {
        const button = document.createElement("button");
        button.type = "button";
        button.className = "k-button";
        const name = buttonLabel(e, magazine);
        button.setAttribute("aria-label", name);
        button.title = name;
        // A button's missing picture never covers its words: the stripes show the button's own
        // words where it has none, and nothing where its label lies over them.
        const standIn = () => {
          const box = div("k-missing k-button-missing");
          if (!e.text.content.trim()) box.textContent = name;
          return box;
        };
        if (e.name) button.appendChild(picture(e.name, ctx, track, { w: e.width, h: e.height }, t("按钮"), "fill", standIn));
        if (e.text.content.trim()) {
          const label = div("k-text k-button-text", button);
          applyTextStyle(label, e.text);
          label.textContent = e.text.content;
        }
        if (ctx.mode === "live") button.addEventListener("click", () => ctx.onButton(e.button, e));
        else button.tabIndex = -1;
        body.appendChild(button);
        break;
      }
      case "video": {
        const url = ctx.url(e.name);
        const still = ctx.url(e.video.picture);
        if (!url || ctx.mode === "still" || (!FlvVideo.supported() && !ctx.nativeVideo)) {
          // Where nothing plays, the video's still picture stands for it.
          if (url && still) {
            body.appendChild(picture(e.video.picture, ctx, track, { w: e.width, h: e.height }, t("视频"), "contain"));
          } else {
            const stand = placeholder(t("视频"), e.name);
            stand.classList.add("k-video-still");
            body.appendChild(stand);
          }
          break;
        }
        const flvOptions = {
          autoplay: e.video.autoplay,
          loop: e.video.loop,
          label: t("视频 {name}", { name: fileName(e.name) }),
          still,
          muted: () => ctx.muted(),
          heldBack: () => ctx.videosHeldBack?.() ?? false,
        };
        const mp4 = ctx.nativeVideo?.(url) ?? null;
        if (mp4) {
          // Where the export could not make an MP4 the FLV is still there: played the FLV way.
          const native: NativeVideo = new NativeVideo(mp4, {
            autoplay: e.video.autoplay,
            loop: e.video.loop,
            label: t("视频 {name}", { name: fileName(e.name) }),
            onFailed: () => {
              const index = videos.indexOf(native);
              if (FlvVideo.supported() && location.protocol !== "file:" && index >= 0) {
                const flv = new FlvVideo(url, flvOptions);
                native.element.replaceWith(flv.element);
                videos[index] = flv;
                if (entered) flv.enter();
              } else {
                native.element.replaceWith(placeholder(t("视频"), e.name));
              }
            },
          });
          body.appendChild(native.element);
          videos.push(native);
          break;
        }
        // A video is fetched only when its page is being read, so it is no part of the page being
        // drawn: a neighbour spread with a video is drawn as soon as its pictures are.
        const video = new FlvVideo(url, flvOptions);
        body.appendChild(video.element);
        videos.push(video);
        break;
      }
      case "audio": {
        const url = ctx.url(e.name);
        if (!url) {
          if (e.audio.showControl) body.appendChild(placeholder(t("声音"), e.name));
          break;
        }
        const sound = new Sound(url, e.audio.loop);
        sounds.push(sound);
        if (e.audio.autoplay) autoplaySounds.push(sound);
        if (e.audio.showControl) {
          const button = document.createElement("button");
          button.type = "button";
          button.className = "k-sound";
          button.setAttribute("aria-label", t("播放声音 {name}", { name: fileName(e.name) }));
          button.setAttribute("aria-pressed", "false");
          const update = () => {
            button.setAttribute("aria-pressed", String(sound.playing));
            button.classList.toggle("k-on", sound.playing);
          };
          sound.element.addEventListener("play", update);
          sound.element.addEventListener("pause", update);
          button.addEventListener("click", () => {
            if (sound.playing) sound.pause();
            else {
              sound.muted = ctx.muted();
              void sound.play();
            }
          });
          if (ctx.mode === "still") button.tabIndex = -1;
          body.appendChild(button);
        }
        break;
      }
      case "flash":
      case "spceffectFlash": {
        const url = ctx.url(e.name);
        const kind = e.type === "flash" ? t("Flash 动画") : t("特效");
        if (!url) {
          body.appendChild(placeholder(kind, e.name));
          break;
        }
        const clip = new FlashClip(body, url, e.flash.loop, () => showClipTrouble(body, kind, e.name, "unplayable"));
        clips.push({ clip, box: body, location: e.name, kind });
        break;
      }
      case "pageTemplet":
        if (e.template) drawTemplate(e.template, body, e.width, e.height, ctx, track);
        break;
      default:
        // An element type this version does not know: nothing is drawn, nothing breaks.
        box.hidden = true;
        break;
    }
    if (entranceKeyframes(e.entrance.kind)) {
      entrances.push({ el: box, e });
      if (ctx.mode === "live") box.classList.add("k-waiting");
    }
  }

  // Clips start at once when a picture is made (the cover) and when the page is entered otherwise.
  const startClips = () => {
    for (const c of clips) {
      if (clipsCannotPlayHere()) {
        if (!c.box.querySelector(".k-missing")) c.box.appendChild(placeholder(c.kind, c.location, t("从网站服务器打开杂志时播放。")));
        continue;
      }
      const started = c.clip.start().then((trouble) => {
        if (trouble) showClipTrouble(c.box, c.kind, c.location, trouble);
      });
      if (ctx.mode === "still") track.add(started);
    }
  };
  if (ctx.mode === "still") startClips();

  let entered = false;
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
      each(clips, (c) => c.clip.pause());
    },
    dispose() {
      for (const a of animations) a.cancel();
      each(videos, (v) => v.dispose());
      each(sounds, (s) => s.dispose());
      each(clips, (c) => c.clip.dispose());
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
