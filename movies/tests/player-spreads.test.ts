import { test } from "node:test";
import assert from "node:assert/strict";
import {
  layoutSpreads,
  pageTotal,
  shellSlots,
  spreadLabel,
  spreadOfPage,
  spreadOfRef,
  toVisual,
  type ReadingSpread,
  type Side,
} from "../src/player/spreads";

const name = (d: Side) =>
  (d.source.kind === "page" ? `p${d.source.index}` : d.source.kind) + `/${d.half[0]}${d.number ?? ""}`;
const brief = (spreads: ReadingSpread[]) => spreads.map((s) => s.sides.map(name).join(" "));

test("a magazine lies open as cover, pages two by two, back cover", () => {
  const cases: Array<[string, [boolean, number, boolean, boolean], string[]]> = [
    ["even pages", [true, 4, true, false], ["cover/r1", "p0/l2 p1/r3", "p2/l4 p3/r5", "back/l6"]],
    ["odd pages: the last one faces a blank", [true, 3, true, false], ["cover/r1", "p0/l2 p1/r3", "p2/l4 blank/r", "back/l5"]],
    ["odd pages, no back cover", [true, 3, false, false], ["cover/r1", "p0/l2 p1/r3", "p2/l4 blank/r"]],
    ["right to left: cover on the left, right page read first", [true, 4, true, true], ["cover/l1", "p1/l3 p0/r2", "p3/l5 p2/r4", "back/r6"]],
    ["right to left, odd pages", [true, 1, true, true], ["cover/l1", "blank/l p0/r2", "back/r3"]],
    ["no cover, no back", [false, 2, false, false], ["p0/l1 p1/r2"]],
    ["nothing at all", [false, 0, false, false], []],
  ];
  for (const [label, [hasCover, pageCount, hasBack, rtl], expected] of cases) {
    assert.deepEqual(brief(layoutSpreads({ hasCover, pageCount, hasBack, rtl })), expected, label);
  }
});

test("page numbers and page references find their spread", () => {
  const spreads = layoutSpreads({ hasCover: true, pageCount: 3, hasBack: true, rtl: true });
  assert.equal(pageTotal(spreads), 5);
  const byNumber: Array<[number, number | null]> = [[1, 0], [2, 1], [3, 1], [4, 2], [5, 3], [6, null], [0, null], [2.5, null]];
  for (const [number, spread] of byNumber) assert.equal(spreadOfPage(spreads, number), spread, `page ${number}`);
  const byRef: Array<[string, number | null]> = [["coverPage", 0], ["0", 1], ["1", 1], [" 2 ", 2], ["backCover", 3], ["3", null], ["-1", null], ["x", null]];
  for (const [ref, spread] of byRef) assert.equal(spreadOfRef(spreads, ref), spread, `ref ${ref}`);
  assert.deepEqual(spreads.map(spreadLabel), ["1", "2-3", "4", "5"]);
});

// The turning layer pairs its list as [0], [1,2], [3,4], ... with an even list's last page alone on
// the left. Pair the slots the same way and check every list reproduces the real spreads.
function pairAsTurningLayer<T>(list: T[]): T[][] {
  const out: T[][] = [[list[0]]];
  for (let i = 1; i < list.length; i += 2) out.push(i + 1 < list.length ? [list[i], list[i + 1]] : [list[i]]);
  return out;
}

test("every window of shells, and every jump, pairs into exactly the spreads it stands for", () => {
  for (const rtl of [false, true]) {
    for (const [hasCover, pageCount, hasBack] of [[true, 6, true], [false, 5, false], [true, 5, false], [false, 3, true]] as const) {
      const spreads = layoutSpreads({ hasCover, pageCount, hasBack, rtl });
      const n = spreads.length;
      const lists: number[][] = [];
      for (let first = 0; first < n; first++) {
        for (let last = first; last < Math.min(n, first + 3); last++) {
          lists.push(Array.from({ length: last - first + 1 }, (_, k) => first + k));
        }
        for (let other = first + 2; other < n; other++) lists.push([first, other]);
      }
      for (const visual of lists) {
        const { slots, firstPageOf } = shellSlots(spreads, visual, rtl);
        const paired = pairAsTurningLayer(slots).filter((p) => p[0].spread !== null);
        const label = `rtl=${rtl} ${hasCover}/${pageCount}/${hasBack} [${visual}]`;
        assert.equal(paired.length, visual.length, label);
        paired.forEach((pair, k) => {
          const reading = toVisual(visual[k], n, rtl);
          assert.deepEqual(pair.map((s) => s.side), spreads[reading].sides, label);
          assert.equal(slots[firstPageOf.get(reading)!], pair[0], label);
          // A lone side lies where the layer will draw it: right when first, left when last.
          if (pair.length === 1) {
            const half = pair[0].side!.half;
            assert.ok(half === "right" ? slots.indexOf(pair[0]) === 0 : slots.indexOf(pair[0]) === slots.length - 1, label);
          }
        });
      }
    }
  }
});

test("one page at a time: every side alone on the right, keeping its face and number", () => {
  for (const rtl of [false, true]) {
    const spreads = layoutSpreads({ hasCover: true, pageCount: 3, hasBack: true, rtl, single: true });
    assert.deepEqual(brief(spreads), ["cover/r1", "p0/r2", "p1/r3", "p2/r4", "back/r5"], `rtl=${rtl}`);
    const faces = spreads.map((s) => s.sides[0].face);
    // The back cover shows the face a left-hand page has (its "letfBg"), mirrored right to left.
    assert.deepEqual(faces, rtl ? ["left", "right", "left", "right", "right"] : ["right", "left", "right", "left", "left"]);
    const n = spreads.length;
    for (const visual of [[0, 1, 2], [1, 2, 3], [2, 3, 4], [0, 3], [3, 4]]) {
      const { slots, firstPageOf } = shellSlots(spreads, visual, rtl);
      const label = `rtl=${rtl} [${visual}]`;
      // Each page stands at an even place (the layer's right half), a blank shell before it.
      visual.forEach((v) => {
        const reading = toVisual(v, n, rtl);
        const at = firstPageOf.get(reading)!;
        assert.equal(at % 2, 0, label);
        assert.equal(slots[at].spread, reading, label);
        if (at > 0) assert.equal(slots[at - 1].spread, null, label);
      });
      assert.equal(slots.filter((s) => s.spread !== null).length, visual.length, label);
    }
  }
});
