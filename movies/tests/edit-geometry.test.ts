import { test, describe } from "node:test";
import assert from "node:assert/strict";
import { bounds, contains, resizeBox, rotationTowards, snapMove } from "../src/edit/geometry";
import type { Box, Handle } from "../src/edit/geometry";
import { spreadOf } from "../src/edit/model";
import { emptyDoc, emptyPage } from "../src/edit/model";

const corner = (b: Box, sx: number, sy: number) => {
  const r = (b.rotation * Math.PI) / 180;
  const cx = b.x + b.width / 2;
  const cy = b.y + b.height / 2;
  const px = (sx * b.width) / 2;
  const py = (sy * b.height) / 2;
  return [cx + px * Math.cos(r) - py * Math.sin(r), cy + px * Math.sin(r) + py * Math.cos(r)];
};

describe("handles", () => {
  test("resizing by a handle keeps the opposite side in place, also on a rotated box", () => {
    const cases: [Handle, number, number][] = [
      ["se", -1, -1],
      ["nw", 1, 1],
      ["e", -1, 0],
      ["n", 0, 1],
    ];
    for (const rotation of [0, 30, -120]) {
      const b: Box = { x: 100, y: 80, width: 200, height: 120, rotation };
      for (const [handle, ox, oy] of cases) {
        const r = resizeBox(b, handle, 37, -21);
        const [ax, ay] = corner(b, ox || -1, oy || -1);
        const [bx, by] = corner(r, ox || -1, oy || -1);
        if (ox && oy) {
          assert.ok(Math.abs(ax! - bx!) < 1e-6 && Math.abs(ay! - by!) < 1e-6, `${handle} at ${rotation}°`);
        }
        assert.equal(r.rotation, rotation);
      }
    }
  });

  test("a box never shrinks below the least size; Shift on a corner keeps the ratio", () => {
    const b: Box = { x: 0, y: 0, width: 100, height: 50, rotation: 0 };
    const tiny = resizeBox(b, "se", -500, -500);
    assert.deepEqual([tiny.width, tiny.height], [8, 8]);
    const kept = resizeBox(b, "se", 100, 0, true);
    assert.equal(kept.width / kept.height, 2);
  });

  test("the rotation handle points the top at the pointer, in steps when asked", () => {
    const b: Box = { x: 0, y: 0, width: 100, height: 100, rotation: 0 };
    assert.equal(rotationTowards(b, 150, 50), 90);
    assert.equal(rotationTowards(b, 50, 150), 180);
    assert.equal(rotationTowards(b, 100, 1, 15), 45);
    assert.ok(contains({ ...b, rotation: 45 }, 50, -15));
    assert.ok(!contains({ ...b, rotation: 45 }, 2, 2));
  });
});

describe("snapping", () => {
  test("the nearest line within reach wins, on each axis, with its guide", () => {
    const moving = bounds({ x: 103, y: 47, width: 50, height: 50, rotation: 0 });
    const r = snapMove(moving, [0, 100, 200], [0, 100], 5);
    assert.deepEqual([r.dx, r.dy], [-3, 3]);
    assert.deepEqual(r.guides, [
      { axis: "x", at: 100 },
      { axis: "y", at: 100 },
    ]);
    const far = snapMove(moving, [120], [0], 5);
    assert.deepEqual([far.dx, far.dy, far.guides.length], [0, 0, 0]);
  });
});

describe("spreads", () => {
  test("covers stand alone, pages pair from the first; a right-to-left magazine swaps the sides", () => {
    const d = { ...emptyDoc(), pages: [emptyPage(), emptyPage(), emptyPage()] };
    assert.deepEqual(spreadOf(d, "coverPage"), { left: null, right: "coverPage" });
    assert.deepEqual(spreadOf(d, 1), { left: 0, right: 1 });
    assert.deepEqual(spreadOf(d, 2), { left: 2, right: null });
    assert.deepEqual(spreadOf(d, "backCover"), { left: "backCover", right: null });
    const rtl = { ...d, direction: "rtl" as const };
    assert.deepEqual(spreadOf(rtl, 0), { left: 1, right: 0 });
    assert.deepEqual(spreadOf(rtl, "coverPage"), { left: "coverPage", right: null });
  });
});
