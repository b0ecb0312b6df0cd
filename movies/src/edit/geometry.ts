// Plain geometry of the editing surface: boxes, rotation, resizing by a handle, snapping.
// Everything here works in page units (the player's page pixels), never in screen pixels.

export interface Box {
  x: number;
  y: number;
  width: number;
  height: number;
  rotation: number; // degrees, clockwise, about the box centre
}

export type Handle = 'n' | 's' | 'e' | 'w' | 'ne' | 'nw' | 'se' | 'sw';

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
  const sx = handle.includes('e') ? 1 : handle.includes('w') ? -1 : 0;
  const sy = handle.includes('s') ? 1 : handle.includes('n') ? -1 : 0;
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
  axis: 'x' | 'y';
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
  if (bx) guides.push({ axis: 'x', at: bx.line });
  if (by) guides.push({ axis: 'y', at: by.line });
  return { dx: bx ? bx.delta : 0, dy: by ? by.delta : 0, guides };
}
