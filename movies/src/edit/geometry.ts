// Plain geometry of the editing surface: boxes, rotation, resizing by a handle, snapping.
// Everything here works in page units (the player's page pixels), never in screen pixels.

export interface Box {
  x: number;
  y: number;
  width: number;
  height: number;
  rotation: number; // degrees, clockwise, about the box centre
}

export type Handle = "n" | "s" | "e" | "w" | "ne" | "nw" | "se" | "sw";

export const MIN_SIZE = 8;

export function centre(b: Box): { x: number; y: number } {
  return { x: b.x + b.width / 2, y: b.y + b.height / 2 };
}

function rotate(px: number, py: number, deg: number): { x: number; y: number } {
  const r = (deg * Math.PI) / 180;
  const c = Math.cos(r);
  const s = Math.sin(r);
  return { x: px * c - py * s, y: px * s + py * c };
}

/** Axis-aligned bounds of a possibly rotated box. */
export function bounds(b: Box): { left: number; top: number; right: number; bottom: number } {
  const c = centre(b);
  const corners = [
    [-b.width / 2, -b.height / 2],
    [b.width / 2, -b.height / 2],
    [b.width / 2, b.height / 2],
    [-b.width / 2, b.height / 2],
  ].map(([x, y]) => rotate(x!, y!, b.rotation));
  const xs = corners.map((p) => p.x + c.x);
  const ys = corners.map((p) => p.y + c.y);
  return { left: Math.min(...xs), top: Math.min(...ys), right: Math.max(...xs), bottom: Math.max(...ys) };
}

export function intersects(
  a: { left: number; top: number; right: number; bottom: number },
  b: { left: number; top: number; right: number; bottom: number },
): boolean {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

/** Whether a page point lies inside a (rotated) box. */
export function contains(b: Box, px: number, py: number): boolean {
  const c = centre(b);
  const p = rotate(px - c.x, py - c.y, -b.rotation);
  return Math.abs(p.x) <= b.width / 2 && Math.abs(p.y) <= b.height / 2;
}

/**
 * Resizes a box by dragging one handle by (dx, dy) page units, measured on the screen axes.
 * The opposite edge or corner stays where it is, also for a rotated box. With keepRatio a corner
 * handle keeps the width to height ratio.
 */
export function resizeBox(b: Box, handle: Handle, dx: number, dy: number, keepRatio = false): Box {
  const local = rotate(dx, dy, -b.rotation); // the drag in the box's own axes
  const sx = handle.includes("e") ? 1 : handle.includes("w") ? -1 : 0;
  const sy = handle.includes("s") ? 1 : handle.includes("n") ? -1 : 0;
  let width = Math.max(MIN_SIZE, b.width + sx * local.x);
  let height = Math.max(MIN_SIZE, b.height + sy * local.y);
  if (keepRatio && sx !== 0 && sy !== 0 && b.width > 0 && b.height > 0) {
    const ratio = b.width / b.height;
    if (width / height > ratio) height = width / ratio;
    else width = height * ratio;
  }
  const dw = width - b.width;
  const dh = height - b.height;
  // The centre moves by half the growth towards the dragged side, in the box's axes.
  const shift = rotate((sx * dw) / 2, (sy * dh) / 2, b.rotation);
  const c = centre(b);
  const nc = { x: c.x + shift.x, y: c.y + shift.y };
  return { x: nc.x - width / 2, y: nc.y - height / 2, width, height, rotation: b.rotation };
}

/** Rotation that points the box's top towards the pointer; with step, snapped to multiples of it. */
export function rotationTowards(b: Box, px: number, py: number, step = 0): number {
  const c = centre(b);
  let deg = (Math.atan2(px - c.x, -(py - c.y)) * 180) / Math.PI;
  if (step > 0) deg = Math.round(deg / step) * step;
  return normaliseAngle(deg);
}

export function normaliseAngle(deg: number): number {
  let d = deg % 360;
  if (d > 180) d -= 360;
  if (d <= -180) d += 360;
  return Math.round(d * 100) / 100;
}

export interface Guide {
  axis: "x" | "y";
  at: number; // page units
}

export interface SnapResult {
  dx: number;
  dy: number;
  guides: Guide[];
}

/**
 * Snaps a moving box (its bounds after the raw move) to the given lines: the edges and centres of
 * the other elements and of the page. Returns the correction to add to the move and the guides to
 * draw. A line farther than `tolerance` page units is ignored.
 */
export function snapMove(
  moving: { left: number; top: number; right: number; bottom: number },
  xLines: number[],
  yLines: number[],
  tolerance: number,
): SnapResult {
  const guides: Guide[] = [];
  const pick = (points: number[], lines: number[]): { delta: number; line: number } | null => {
    let best: { delta: number; line: number } | null = null;
    for (const line of lines) {
      for (const p of points) {
        const d = line - p;
        if (Math.abs(d) <= tolerance && (!best || Math.abs(d) < Math.abs(best.delta))) best = { delta: d, line };
      }
    }
    return best;
  };
  const bx = pick([moving.left, (moving.left + moving.right) / 2, moving.right], xLines);
  const by = pick([moving.top, (moving.top + moving.bottom) / 2, moving.bottom], yLines);
  if (bx) guides.push({ axis: "x", at: bx.line });
  if (by) guides.push({ axis: "y", at: by.line });
  return { dx: bx ? bx.delta : 0, dy: by ? by.delta : 0, guides };
}

/**
 * Snaps the edges a resize moves (the dragged handle's sides) to the given lines, as `snapMove`
 * does for a move. A rotated box is left as it is. With keepRatio on a corner only the nearer
 * edge snaps and the other side follows the ratio; the opposite corner stays where it was.
 */
export function snapResize(b: Box, handle: Handle, xLines: number[], yLines: number[], tolerance: number, keepRatio = false): { box: Box; guides: Guide[] } {
  if (normaliseAngle(b.rotation) !== 0) return { box: b, guides: [] };
  const sx = handle.includes("e") ? 1 : handle.includes("w") ? -1 : 0;
  const sy = handle.includes("s") ? 1 : handle.includes("n") ? -1 : 0;
  let left = b.x;
  let top = b.y;
  let right = b.x + b.width;
  let bottom = b.y + b.height;
  const nearest = (at: number, lines: number[]): { line: number; distance: number } | null => {
    let best: { line: number; distance: number } | null = null;
    for (const line of lines) {
      const distance = Math.abs(line - at);
      if (distance <= tolerance && (!best || distance < best.distance)) best = { line, distance };
    }
    return best;
  };
  let gx = sx ? nearest(sx > 0 ? right : left, xLines) : null;
  let gy = sy ? nearest(sy > 0 ? bottom : top, yLines) : null;
  // An edge is not pulled past the opposite one.
  if (gx && (sx > 0 ? gx.line - left : right - gx.line) < MIN_SIZE) gx = null;
  if (gy && (sy > 0 ? gy.line - top : bottom - gy.line) < MIN_SIZE) gy = null;
  const ratio = b.width / b.height;
  if (keepRatio && sx && sy && gx && gy) {
    if (gx.distance <= gy.distance) gy = null;
    else gx = null;
  }
  const guides: Guide[] = [];
  if (gx) {
    if (sx > 0) right = gx.line;
    else left = gx.line;
    guides.push({ axis: "x", at: gx.line });
    if (keepRatio && sy) {
      const h = (right - left) / ratio;
      if (sy > 0) bottom = top + h;
      else top = bottom - h;
    }
  }
  if (gy) {
    if (sy > 0) bottom = gy.line;
    else top = gy.line;
    guides.push({ axis: "y", at: gy.line });
    if (keepRatio && sx) {
      const w = (bottom - top) * ratio;
      if (sx > 0) right = left + w;
      else left = right - w;
    }
  }
  return { box: { x: left, y: top, width: right - left, height: bottom - top, rotation: b.rotation }, guides };
}

export type Alignment = "left" | "centre" | "right" | "top" | "middle" | "bottom";

/**
 * The moves that line boxes up on one side or middle of the space they cover together (their
 * bounds as drawn, rotation included).
 */
export function alignMoves(boxes: Box[], how: Alignment): { dx: number; dy: number }[] {
  const all = boxes.map(bounds);
  const left = Math.min(...all.map((b) => b.left));
  const right = Math.max(...all.map((b) => b.right));
  const top = Math.min(...all.map((b) => b.top));
  const bottom = Math.max(...all.map((b) => b.bottom));
  return all.map((b) => {
    switch (how) {
      case "left":
        return { dx: left - b.left, dy: 0 };
      case "centre":
        return { dx: (left + right) / 2 - (b.left + b.right) / 2, dy: 0 };
      case "right":
        return { dx: right - b.right, dy: 0 };
      case "top":
        return { dx: 0, dy: top - b.top };
      case "middle":
        return { dx: 0, dy: (top + bottom) / 2 - (b.top + b.bottom) / 2 };
      case "bottom":
        return { dx: 0, dy: bottom - b.bottom };
    }
  });
}

/**
 * The moves that space boxes evenly along one axis: the first and the last (by their leading
 * edge) stay, the others are put so that the gaps between neighbours are equal.
 */
export function distributeMoves(boxes: Box[], axis: "x" | "y"): { dx: number; dy: number }[] {
  const all = boxes.map(bounds);
  const lead = (b: (typeof all)[number]) => (axis === "x" ? b.left : b.top);
  const size = (b: (typeof all)[number]) => (axis === "x" ? b.right - b.left : b.bottom - b.top);
  const order = all.map((_, i) => i).sort((a, b) => lead(all[a]!) - lead(all[b]!) || a - b);
  const moves = boxes.map(() => ({ dx: 0, dy: 0 }));
  if (boxes.length < 3) return moves;
  const first = all[order[0]!]!;
  const last = all[order[order.length - 1]!]!;
  const span = lead(last) + size(last) - lead(first);
  const gap = (span - all.reduce((s, b) => s + size(b), 0)) / (boxes.length - 1);
  let at = lead(first);
  for (const i of order) {
    const d = at - lead(all[i]!);
    moves[i] = axis === "x" ? { dx: d, dy: 0 } : { dx: 0, dy: d };
    at += size(all[i]!) + gap;
  }
  return moves;
}
