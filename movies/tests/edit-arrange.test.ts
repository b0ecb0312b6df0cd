import { test, describe } from "node:test";
import assert from "node:assert/strict";
import { alignMoves, distributeMoves, snapResize } from "../src/edit/geometry";
import type { Box, Handle } from "../src/edit/geometry";
import { run } from "../src/edit/action";
import { arrange } from "../src/edit/actions/align";
import { transform } from "../src/edit/actions/transform";
import { answer, makeEditor } from "./editHarness";

const box = (x: number, y: number, width: number, height: number, rotation = 0): Box => ({ x, y, width, height, rotation });
const moved = (boxes: Box[], moves: { dx: number; dy: number }[]) => boxes.map((b, i) => [b.x + moves[i]!.dx, b.y + moves[i]!.dy]);

describe("alignment", () => {
  // Three boxes: bounds x 10..50, 100..120, 60..160 (together 10..160); y 0..40, 30..90, 200..220.
  const boxes = [box(10, 0, 40, 40), box(100, 30, 20, 60), box(60, 200, 100, 20)];
  const cases: [Parameters<typeof alignMoves>[1], [number, number][]][] = [
    [
      "left",
      [
        [10, 0],
        [10, 30],
        [10, 200],
      ],
    ],
    [
      "centre",
      [
        [65, 0],
        [75, 30],
        [35, 200],
      ],
    ],
    [
      "right",
      [
        [120, 0],
        [140, 30],
        [60, 200],
      ],
    ],
    [
      "top",
      [
        [10, 0],
        [100, 0],
        [60, 0],
      ],
    ],
    [
      "middle",
      [
        [10, 90],
        [100, 80],
        [60, 100],
      ],
    ],
    [
      "bottom",
      [
        [10, 180],
        [100, 160],
        [60, 200],
      ],
    ],
  ];
  for (const [how, expected] of cases) {
    test(`${how}: boxes line up on the space they cover together`, () => {
      assert.deepEqual(moved(boxes, alignMoves(boxes, how)), expected);
    });
  }

  test("a rotated box aligns by the bounds it is drawn in", () => {
    // A 100 x 20 box turned 90° is drawn 20 wide, from x 40 to 60.
    const turned = box(0, 100, 100, 20, 90);
    const m = alignMoves([box(5, 0, 10, 10), turned], "left");
    assert.ok(Math.abs(turned.x + m[1]!.dx - -35) < 1e-9, `drawn left edge at 5 (${turned.x + m[1]!.dx})`);
  });

  test("distribution spaces boxes evenly between the outermost, whatever order they were selected in", () => {
    // Widths 10, 30, 20 from x 0 to 200: two gaps of (200 - 60) / 2 = 70.
    const boxes = [box(180, 0, 20, 5), box(0, 0, 10, 5), box(20, 50, 30, 5)];
    assert.deepEqual(moved(boxes, distributeMoves(boxes, "x")), [
      [180, 0],
      [0, 0],
      [80, 50],
    ]);
    const tall = [box(0, 0, 5, 10), box(0, 11, 5, 10), box(0, 120, 5, 40), box(0, 40, 5, 10)]; // heights 70 over 160: gaps of 30
    assert.deepEqual(
      moved(tall, distributeMoves(tall, "y")).map((p) => p[1]),
      [0, 40, 120, 80],
    );
    assert.deepEqual(
      distributeMoves(boxes.slice(0, 2), "x"),
      [
        { dx: 0, dy: 0 },
        { dx: 0, dy: 0 },
      ],
      "two boxes have nothing to space",
    );
  });

  test("in the movie: the selection is aligned in one undo step, a single element not at all", () => {
    const ed = makeEditor();
    ed.set("currentPage", "addOne");
    for (const n of ["a", "b", "c"]) ed.set("addFile", answer("addPicturePanePic", `pictureLib\\${n}.jpg`));
    const [a, b, c] = ed.store.currentPage().elements;
    const put = (key: string, x: number, y: number) => run(ed.ctx, transform, { boxes: { [key]: box(x, y, 50, 50) }, gesture: `put-${key}` });
    put(a!.key, 10, 10);
    put(b!.key, 200, 60);
    put(c!.key, 90, 300);
    ed.store.setView({ selection: [a!.key] });
    assert.equal(run(ed.ctx, arrange, "right"), false);
    ed.store.setView({ selection: [a!.key, b!.key, c!.key] });
    run(ed.ctx, arrange, "bottom");
    assert.deepEqual(
      ed.store.currentPage().elements.map((e) => [e.x, e.y]),
      [
        [10, 300],
        [200, 300],
        [90, 300],
      ],
    );
    run(ed.ctx, arrange, "distributeX");
    assert.deepEqual(
      ed.store.currentPage().elements.map((e) => e.x),
      [10, 200, 105],
    );
    ed.set("operateType", "onWithdraw");
    ed.set("operateType", "onWithdraw");
    assert.deepEqual(
      ed.store.currentPage().elements.map((e) => [e.x, e.y]),
      [
        [10, 10],
        [200, 60],
        [90, 300],
      ],
    );
  });
});

describe("snapping while resizing", () => {
  const lines = { x: [0, 200, 400], y: [0, 280, 560] };
  const cases: [string, Box, Handle, boolean, Box, number][] = [
    ["right edge near a line snaps to it", box(50, 50, 147, 100), "e", false, box(50, 50, 150, 100), 1],
    ["left edge near a line snaps to it", box(203, 50, 100, 100), "w", false, box(200, 50, 103, 100), 1],
    ["an edge too far stays", box(50, 50, 140, 100), "e", false, box(50, 50, 140, 100), 0],
    ["the edge not dragged does not snap", box(3, 50, 140, 100), "e", false, box(3, 50, 140, 100), 0],
    ["a corner snaps both edges", box(50, 50, 146, 226), "se", false, box(50, 50, 150, 230), 2],
    ["a corner keeping the ratio snaps the nearer edge, the other follows", box(100, 100, 98, 49), "se", true, box(100, 100, 100, 50), 1],
    [
      "a corner keeping the ratio with both edges near snaps only the nearer (the bottom, already on its line)",
      box(0, 100, 196, 180),
      "se",
      true,
      box(0, 100, 196, 180),
      1,
    ],
    ["a top-left corner keeping the ratio keeps its bottom-right", box(4, 10, 96, 48), "nw", true, box(0, 8, 100, 50), 1],
    ["a rotated box is not snapped", box(50, 50, 147, 100, 30), "e", false, box(50, 50, 147, 100, 30), 0],
  ];
  for (const [name, b, handle, ratio, expected, guides] of cases) {
    test(name, () => {
      const r = snapResize(b, handle, lines.x, lines.y, 5, ratio);
      const round = (v: Box) => Object.fromEntries(Object.entries(v).map(([k, n]) => [k, Math.round(n * 1000) / 1000]));
      assert.deepEqual(round(r.box), expected);
      assert.equal(r.guides.length, guides);
    });
  }
});
