import { test } from "node:test";
import assert from "node:assert/strict";
import { frameTransform, shadowFrame, toElement, type ShadowData } from "../src/player/foldShadow";

// Applies a transform written by frameTransform the way the engine does (about the element's
// origin), to a point in the element's own coordinates.
function applyCss(transform: string, origin: { x: number; y: number }, p: { x: number; y: number }) {
  const m = /translate3d\((\S+)px, (\S+)px, 0\) rotate\((\S+)rad\) scaleX\((\S+)\)/.exec(transform);
  assert.ok(m, transform);
  const [tx, ty, angle, sx] = m.slice(1).map(Number);
  const x = (p.x - origin.x) * sx;
  const y = p.y - origin.y;
  return {
    x: origin.x + tx + x * Math.cos(angle) - y * Math.sin(angle),
    y: origin.y + ty + x * Math.sin(angle) + y * Math.cos(angle),
  };
}

test("a shadow's outline, taken into the element, lands where it was once the element is placed", () => {
  // The shadow on the page below has the fold at its left edge; the one on the turning page,
  // three quarters as wide, at its right edge.
  const cases: Array<[string, ShadowData, number]> = [
    ["forward, early", { pos: { x: 300, y: 500 }, angle: 0.4, width: 20, opacity: 0.4, direction: 0 }, 0],
    ["forward, late, turning page", { pos: { x: 120, y: 40 }, angle: -1.2, width: 250, opacity: 0.1, direction: 0 }, 225],
    ["back, mirrored", { pos: { x: 200, y: 560 }, angle: 2.5, width: 90, opacity: 0.3, direction: 1 }, 0],
    ["back, nearly nothing yet", { pos: { x: 10, y: 10 }, angle: 3.9, width: 0, opacity: 0.45, direction: 1 }, 225],
  ];
  const fold = { x: 410, y: 380 };
  const points = [
    { x: 0, y: 0 },
    { x: 801, y: 12 },
    { x: 640, y: 587 },
    { x: fold.x, y: fold.y },
  ];
  for (const [name, shadow, originX] of cases) {
    const frame = shadowFrame(shadow, fold, originX, 300);
    const origin = { x: originX, y: 100 };
    for (const p of points) {
      const back = applyCss(frameTransform(frame), origin, toElement(frame, p));
      assert.ok(
        Math.hypot(back.x - p.x, back.y - p.y) < 1e-6 * Math.max(1, 1 / Math.abs(frame.stretch)),
        `${name}: ${JSON.stringify(p)} -> ${JSON.stringify(back)}`,
      );
    }
    // The fold runs through the element where the layer's own shadow has it.
    assert.deepEqual(toElement(frame, fold), { x: originX, y: 100 }, name);
  }
});

test("a shadow stretches with the turn and mirrors for a turn back", () => {
  const base: ShadowData = { pos: { x: 0, y: 0 }, angle: 0, width: 150, opacity: 0.2, direction: 0 };
  assert.equal(shadowFrame(base, { x: 0, y: 0 }, 0, 300).stretch, 0.5);
  assert.equal(shadowFrame({ ...base, direction: 1 }, { x: 0, y: 0 }, 0, 300).stretch, -0.5);
  assert.equal(shadowFrame(base, { x: 0, y: 0 }, 225, 300).stretch, 0.5, "the turning page's shadow stretches alike");
  // Never a flat matrix: the engine would drop the element rather than draw it thin.
  assert.ok(shadowFrame({ ...base, width: 0 }, { x: 0, y: 0 }, 0, 300).stretch > 0);
});
