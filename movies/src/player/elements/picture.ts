// Pictures: the picture element itself, and the picture every other kind draws with (backgrounds,
// button faces, video stills, template slots).
import { canvasSize, fitRects, type Fit } from "../pictureFit";
import type { PageContext } from "../pageView";
import { t } from "../../shared/i18n";
import { div, placeholder, type ElementRenderer, type Tracker } from "./parts";

// Pictures are shown at most this many canvas pixels per page pixel (room for zooming in twice).
const PICTURE_DENSITY = 2;

export function picture(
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
  // A set alone is already asked for: it comes with the address, when the picture may be fetched.
  const ask = (src: string) => {
    if (set) {
      // The browser picks the copy for the width shown and the screen's density.
      img.sizes = `${Math.max(1, Math.round(box.w * (ctx.shownScale?.() || 1)))}px`;
      img.srcset = set;
    }
    img.src = src;
  };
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
  if (after) void after.then(ask);
  else ask(url);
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

export const drawPicture: ElementRenderer = (e, body, ctx, parts) => {
  body.appendChild(picture(e.name, ctx, parts.track, { w: e.width, h: e.height }));
};
