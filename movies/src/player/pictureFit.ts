// Big pictures are drawn once, at about the size they are shown, into a canvas: turning a page then
// moves a small bitmap instead of resampling a 1600 x 1200 photograph on every frame, and the
// decoded photograph itself can be let go.

export type Fit = "fill" | "cover" | "contain";

export interface Rect {
  x: number;
  y: number;
  w: number;
  h: number;
}

/** The canvas size for a picture shown in a box: the box at `density`, never above the picture. */
export function canvasSize(natural: { w: number; h: number }, box: { w: number; h: number }, density: number) {
  const scale = Math.min(1, Math.max((box.w * density) / natural.w, (box.h * density) / natural.h));
  return { w: Math.max(1, Math.round(natural.w * scale)), h: Math.max(1, Math.round(natural.h * scale)) };
}

/**
 * Where a picture of natural size goes on a canvas of the box's proportions (w x h): the part of
 * the picture taken (source) and where it lands (target), as CSS object-fit would place it.
 */
export function fitRects(nw: number, nh: number, w: number, h: number, fit: Fit): { source: Rect; target: Rect } {
  const whole = { x: 0, y: 0, w: nw, h: nh };
  if (fit === "fill" || nw <= 0 || nh <= 0) return { source: whole, target: { x: 0, y: 0, w, h } };
  const scale = fit === "cover" ? Math.max(w / nw, h / nh) : Math.min(w / nw, h / nh);
  if (fit === "contain") {
    const tw = nw * scale;
    const th = nh * scale;
    return { source: whole, target: { x: (w - tw) / 2, y: (h - th) / 2, w: tw, h: th } };
  }
  const sw = w / scale;
  const sh = h / scale;
  return { source: { x: (nw - sw) / 2, y: (nh - sh) / 2, w: sw, h: sh }, target: { x: 0, y: 0, w, h } };
}
