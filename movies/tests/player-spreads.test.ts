import "./inEnglish";
import { test } from "node:test";
import assert from "node:assert/strict";
import { setLanguage, type Language } from "../src/shared/i18n";
import { shownPageName } from "../src/shared/pageNames";
import { pageWords } from "../src/player/panels/places";
import {
  layoutSpreads,
  pageTotal,
  shellSlots,
  spokenSide,
  spokenSpread,
  spreadLabel,
  spreadOfPage,
  spreadOfRef,
  toVisual,
  type ReadingSpread,
  type Side,
} from "../src/player/spreads";

const name = (d: Side) => (d.source.kind === "page" ? `p${d.source.index}` : d.source.kind) + `/${d.half[0]}${d.number ?? ""}`;
const brief = (spreads: ReadingSpread[]) => spreads.map((s) => s.sides.map(name).join(" "));

test("a magazine lies open as cover, pages two by two, back cover", () => {
  const cases: Array<[string, [boolean, number, boolean, boolean], string[]]> = [
    ["even pages", [true, 4, true, false], ["cover/r", "p0/l1 p1/r2", "p2/l3 p3/r4", "back/l"]],
    ["odd pages: the last one faces a blank", [true, 3, true, false], ["cover/r", "p0/l1 p1/r2", "p2/l3 blank/r", "back/l"]],
    ["odd pages, no back cover", [true, 3, false, false], ["cover/r", "p0/l1 p1/r2", "p2/l3 blank/r"]],
    ["right to left: cover on the left, right page read first", [true, 4, true, true], ["cover/l", "p1/l2 p0/r1", "p3/l4 p2/r3", "back/r"]],
    ["right to left, odd pages", [true, 1, true, true], ["cover/l", "blank/l p0/r1", "back/r"]],
    ["no cover, no back", [false, 2, false, false], ["p0/l1 p1/r2"]],
    ["nothing at all", [false, 0, false, false], []],
  ];
  for (const [label, [hasCover, pageCount, hasBack, rtl], expected] of cases) {
    assert.deepEqual(brief(layoutSpreads({ hasCover, pageCount, hasBack, rtl })), expected, label);
  }
});

test("pages go by the maker's names: 封面, 1 to N, 封底; typed names and references find their spread", () => {
  const spreads = layoutSpreads({ hasCover: true, pageCount: 3, hasBack: true, rtl: true });
  assert.equal(pageTotal(spreads), 3, "the covers are not counted");
  const typed: Array<[string, number | null]> = [
    ["封面", 0],
    [" cover ", 0],
    ["1", 1],
    ["2", 1],
    ["３", 2],
    ["3", 2],
    ["封底", 3],
    ["Back", 3],
    ["4", null],
    ["0", null],
    ["2.5", null],
    ["", null],
    ["-1", null],
    ["页", null],
  ];
  for (const [text, spread] of typed) assert.equal(spreadOfPage(spreads, text), spread, `typed ${JSON.stringify(text)}`);
  const byRef: Array<[string, number | null]> = [
    ["coverPage", 0],
    ["0", 1],
    ["1", 1],
    [" 2 ", 2],
    ["backCover", 3],
    ["3", null],
    ["-1", null],
    ["x", null],
  ];
  for (const [ref, spread] of byRef) assert.equal(spreadOfRef(spreads, ref), spread, `ref ${ref}`);
  assert.deepEqual(spreads.map(spreadLabel), ["Cover", "1-2", "3", "Back cover"]);
  assert.deepEqual(spreads.map(spokenSpread), ["Cover", "Pages 1-2", "Page 3", "Back cover"]);
  assert.deepEqual(spreads[2].sides.map(spokenSide), ["Blank page", "Page 3"]);
  // Without covers the first spread is still page 1.
  assert.deepEqual(layoutSpreads({ hasCover: false, pageCount: 2, hasBack: false, rtl: false }).map(spreadLabel), ["1-2"]);
});

test("a reader sees the page names in the reader's language, and types them in it or in Chinese", () => {
  const spreads = layoutSpreads({ hasCover: true, pageCount: 3, hasBack: true, rtl: false });
  const cases: Array<[Language, string[], string[], string[]]> = [
    // language, the page field and thumbnails, a contents entry's page, titles the maker wrote
    ["zh", ["封面", "1-2", "3", "封底"], ["封面", "2", "封底"], ["封面", "封底", "第 3 页", "港口"]],
    ["en", ["Cover", "1-2", "3", "Back cover"], ["Cover", "2", "Back cover"], ["Cover", "Back cover", "Page 3", "港口"]],
  ];
  try {
    for (const [language, labels, places, titles] of cases) {
      setLanguage(language);
      assert.deepEqual(spreads.map(spreadLabel), labels, language);
      assert.deepEqual(
        ["coverPage", "1", "backCover"].map((ref) => pageWords(spreads, ref)),
        places,
        language,
      );
      assert.deepEqual(["封面", "封底", "第 3 页", "港口"].map(shownPageName), titles, language);
      // What the field shows, typed back, opens the same spread.
      assert.deepEqual(
        labels.map((l) => spreadOfPage(spreads, l.split("-")[0]!)),
        [0, 1, 2, 3],
        language,
      );
      assert.deepEqual(
        ["封面", "封底"].map((l) => spreadOfPage(spreads, l)),
        [0, 3],
        language,
      );
    }
  } finally {
    setLanguage("en");
  }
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
    for (const [hasCover, pageCount, hasBack] of [
      [true, 6, true],
      [false, 5, false],
      [true, 5, false],
      [false, 3, true],
    ] as const) {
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
          assert.deepEqual(
            pair.map((s) => s.side),
            spreads[reading].sides,
            label,
          );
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
    assert.deepEqual(brief(spreads), ["cover/r", "p0/r1", "p1/r2", "p2/r3", "back/r"], `rtl=${rtl}`);
    const faces = spreads.map((s) => s.sides[0].face);
    // The back cover shows the face a left-hand page has (its "letfBg"), mirrored right to left.
    assert.deepEqual(faces, rtl ? ["left", "right", "left", "right", "right"] : ["right", "left", "right", "left", "left"]);
    const n = spreads.length;
    for (const visual of [
      [0, 1, 2],
      [1, 2, 3],
      [2, 3, 4],
      [0, 3],
      [3, 4],
    ]) {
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
