import { test } from "node:test";
import assert from "node:assert/strict";
import {
  layoutSpreads,
  pageTotal,
  shellSlots,
  spreadOfPage,
  toVisual,
  type ReadingSpread,
} from "../src/player/spreads";

const brief = (spreads: ReadingSpread[]) =>
  spreads.map((s) => `${s.source.kind}${"index" in s.source ? s.source.index : ""}:${s.halves.join("+")}=${s.numbers.join(",")}`);

test("a magazine lies open as cover, one spread per page, back cover", () => {
  const ltr = layoutSpreads({ hasCover: true, pageCount: 2, hasBack: true, rtl: false });
  assert.deepEqual(brief(ltr), ["cover:right=1", "page0:left+right=2,3", "page1:left+right=4,5", "back:left=6"]);
  assert.equal(pageTotal(ltr), 6);

  // Right to left: the cover lies on the left, the right half of each spread is read first.
  const rtl = layoutSpreads({ hasCover: true, pageCount: 2, hasBack: true, rtl: true });
  assert.deepEqual(brief(rtl), ["cover:left=1", "page0:left+right=3,2", "page1:left+right=5,4", "back:right=6"]);

  assert.deepEqual(brief(layoutSpreads({ hasCover: false, pageCount: 1, hasBack: false, rtl: false })), [
    "page0:left+right=1,2",
  ]);
  assert.deepEqual(layoutSpreads({ hasCover: false, pageCount: 0, hasBack: false, rtl: false }), []);
});

test("page numbers find their spread", () => {
  const spreads = layoutSpreads({ hasCover: true, pageCount: 3, hasBack: true, rtl: true });
  const cases: Array<[number, number | null]> = [[1, 0], [2, 1], [3, 1], [7, 3], [8, 4], [9, null], [0, null], [2.5, null]];
  for (const [number, spread] of cases) assert.equal(spreadOfPage(spreads, number), spread, `page ${number}`);
});

// The turning layer pairs its list as [0], [1,2], [3,4], ... with an even list's last page alone on
// the left. Pair the slots the same way and check every window reproduces the real spreads.
function pairAsTurningLayer<T>(list: T[]): T[][] {
  const out: T[][] = [[list[0]]];
  for (let i = 1; i < list.length; i += 2) out.push(i + 1 < list.length ? [list[i], list[i + 1]] : [list[i]]);
  return out;
}

test("every window of shells pairs into exactly the spreads it stands for", () => {
  for (const rtl of [false, true]) {
    for (const [hasCover, hasBack] of [[true, true], [false, false], [true, false], [false, true]]) {
      const spreads = layoutSpreads({ hasCover, pageCount: 4, hasBack, rtl });
      const n = spreads.length;
      for (let first = 0; first < n; first++) {
        for (let last = first; last < Math.min(n, first + 3); last++) {
          const { slots, firstPageOf } = shellSlots(spreads, first, last, rtl);
          const paired = pairAsTurningLayer(slots).filter((p) => p[0].spread !== null);
          const label = `rtl=${rtl} cover=${hasCover} back=${hasBack} ${first}..${last}`;
          assert.equal(paired.length, last - first + 1, label);
          paired.forEach((pair, k) => {
            const reading = toVisual(first + k, n, rtl);
            assert.deepEqual(pair.map((s) => s.spread), spreads[reading].halves.map(() => reading), label);
            assert.deepEqual(pair.map((s) => s.half), spreads[reading].halves, label);
            assert.equal(slots[firstPageOf.get(reading)!], pair[0], label);
          });
          // A lone left half is drawn on the left only when it is the list's last page.
          const lonelyLeft = paired.findIndex((p) => p.length === 1 && p[0].half === "left");
          if (lonelyLeft >= 0) assert.equal(lonelyLeft, paired.length - 1, label);
        }
      }
    }
  }
});
