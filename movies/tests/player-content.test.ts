import "./inEnglish";
import "./webEngineGlobals";
import { test } from "node:test";
import assert from "node:assert/strict";
import { parseMagazineLazily } from "../src/shared/description";
import { decodeDescription, readDescription } from "../src/player/loadDescription";
import { musicFor } from "../src/player/music";
import { search, searchablePages } from "../src/player/search";
import { layoutSpreads } from "../src/player/spreads";
import { entranceKeyframes, entranceTiming } from "../src/player/entrances";
import { clampPan } from "../src/player/zoom";
import { canvasSize, fitRects } from "../src/player/pictureFit";
import { rendererOf } from "../src/player/elements/renderers";

const magazine = (pages: string, extra = "") =>
  parseMagazineLazily(
    `<magazine version="1" ${extra}><coverPage letfBg="" rightBg="" musicBg="audios\\c.mp3" title="Cover">` +
      `<element elementType="text"><commonAttribute id="t" name="" x="0" y="0"/><content>Harbour Town</content></element></coverPage>` +
      `<pages>${pages}</pages><backCover letfBg="" rightBg="" musicBg=""/></magazine>`,
  );

test("background music: the left page's, else the right page's, on the spread being read", () => {
  const m = magazine(
    `<page musicBg="audios\\a.mp3"/><page musicBg="audios\\b.mp3"/>` + `<page musicBg=""/><page musicBg="audios\\d.mp3"/>` + `<page musicBg=""/>`,
  );
  for (const [rtl, expected] of [
    [false, ["audios\\c.mp3", "audios\\a.mp3", "audios\\d.mp3", "", ""]],
    // In a right-to-left book page 0 lies on the right, page 1 on the left.
    [true, ["audios\\c.mp3", "audios\\b.mp3", "audios\\d.mp3", "", ""]],
  ] as const) {
    const spreads = layoutSpreads({ hasCover: true, pageCount: 5, hasBack: true, rtl });
    assert.deepEqual(
      spreads.map((s) => musicFor(m, s)),
      expected,
      `rtl=${rtl}`,
    );
  }
});

test("search finds pages by their words, ignoring case and full-width letters", () => {
  const m = magazine(
    `<page title="Harbour"><element elementType="text"><commonAttribute/><content>Boats at DAWN, 清晨的渔船</content></element></page>` +
      `<page><element elementType="button"><commonAttribute/><content>Sound the horn</content><buttonAttribute action="none"/></element>` +
      `<element elementType="pageTemplet"><commonAttribute/><templetValue><templateIxportData><elements>` +
      `<element elementType="2"><commonAttribute isUse="1"/><textData>Lighthouse caption</textData></element>` +
      `<element elementType="2"><commonAttribute isUse="0"/><textData>Left out</textData></element>` +
      `</elements></templateIxportData></templetValue></element></page>`,
  );
  const pages = searchablePages(m);
  const refs = (q: string) => search(pages, q).map((h) => h.ref);
  assert.deepEqual(refs("dawn"), ["0"]);
  assert.deepEqual(refs("ＤＡＷＮ"), ["0"]);
  assert.deepEqual(refs("渔船"), ["0"]);
  assert.deepEqual(refs("harbour"), ["coverPage", "0"]);
  assert.deepEqual(refs("horn"), ["1"]);
  assert.deepEqual(refs("lighthouse"), ["1"]);
  assert.deepEqual(refs("left out"), [], "a slot the page leaves out is not the page's text");
  assert.deepEqual(refs("   "), []);
  assert.match(search(pages, "dawn")[0].snippet, /Boats at DAWN/, "the snippet keeps the page's own letters");
});

test("descriptions are read from UTF-8 or from the older makers' GBK, and a damaged one gives one message", () => {
  const text = `<magazine title="港口"><pages><page/></pages></magazine>`;
  const utf8 = new TextEncoder().encode(text);
  assert.equal(decodeDescription(utf8), text);
  // "港口" in GBK, declared and undeclared.
  const gbk = (head: string) =>
    new Uint8Array([...new TextEncoder().encode(`${head}<magazine title="`), 0xb8, 0xdb, 0xbf, 0xda, ...new TextEncoder().encode(`"/>`)]);
  assert.match(decodeDescription(gbk(`<?xml version="1.0" encoding="GB2312"?>`)), /title="港口"/);
  assert.match(decodeDescription(gbk("")), /title="港口"/);

  const good = readDescription(utf8);
  assert.ok(good.ok && good.magazine.title === "港口" && good.magazine.pageCount === 1);
  for (const bad of ["<magazine><pages></magazine>", "not xml at all", ""]) {
    const r = readDescription(new TextEncoder().encode(bad));
    assert.equal(r.ok, false, bad);
    if (!r.ok) assert.match(r.message, /^This magazine/);
  }
});

test("entrances: each kind has its frames, unknown kinds fade, timings stay in range", () => {
  assert.equal(entranceKeyframes("none"), null);
  for (const kind of ["fade", "flyLeft", "flyRight", "flyTop", "flyBottom", "zoom", "spin", "sparkle"]) {
    const frames = entranceKeyframes(kind)!;
    assert.equal(frames[0].opacity, 0, kind);
    assert.equal(frames[frames.length - 1].opacity, 1, kind);
  }
  assert.match(String(entranceKeyframes("flyLeft")![0].transform), /translateX\(-/);
  assert.deepEqual(entranceTiming({ kind: "fade", duration: 0.6, delay: 0.25 }), { duration: 600, delay: 250 });
  assert.deepEqual(entranceTiming({ kind: "fade", duration: -1, delay: Number.NaN }), { duration: 1, delay: 0 });
  assert.deepEqual(entranceTiming({ kind: "fade", duration: 1e9, delay: 1e9 }), { duration: 30000, delay: 60000 });
});

test("a zoomed page stays on the view: larger than it, it covers it; smaller, it lies in its middle", () => {
  // [pan asked, zoom, page start, page end, view, pan kept]
  const cases: Array<[number, number, number, number, number, number]> = [
    // A spread as wide as the view, zoomed twice: its edges stop at the view's.
    [500, 2, -400, 400, 800, 400],
    [-500, 2, -400, 400, 800, -400],
    [100, 2, -400, 400, 800, 100],
    // A lone cover on the right half: zoomed less than the view, its middle is the view's...
    [0, 1.5, 0, 400, 800, -300],
    // ...zoomed more, it covers the view, its left edge at most at the view's left edge.
    [0, 3, 0, 400, 800, -400],
    [-1000, 3, 0, 400, 800, -800],
    [-600, 3, 0, 400, 800, -600],
  ];
  for (const [pan, zoom, start, end, size, kept] of cases)
    assert.equal(clampPan(pan, zoom, start, end, size), kept, `${pan} at ${zoom} over [${start}, ${end}]`);
});

test("big pictures are drawn down to their box, placed as the fit says", () => {
  assert.deepEqual(canvasSize({ w: 1600, h: 1200 }, { w: 360, h: 270 }, 2), { w: 720, h: 540 });
  assert.deepEqual(canvasSize({ w: 300, h: 200 }, { w: 360, h: 270 }, 2), { w: 300, h: 200 }, "never enlarged");
  // A stretched box keeps the larger of the two needs, so neither side gets blurred.
  assert.deepEqual(canvasSize({ w: 1600, h: 1200 }, { w: 400, h: 100 }, 2), { w: 800, h: 600 });

  assert.deepEqual(fitRects(1600, 1200, 400, 400, "fill"), { source: { x: 0, y: 0, w: 1600, h: 1200 }, target: { x: 0, y: 0, w: 400, h: 400 } });
  // cover: the middle square of the picture fills the square box.
  assert.deepEqual(fitRects(1600, 1200, 400, 400, "cover"), { source: { x: 200, y: 0, w: 1200, h: 1200 }, target: { x: 0, y: 0, w: 400, h: 400 } });
  // contain: the whole picture, centred with bands above and below.
  assert.deepEqual(fitRects(1600, 1200, 400, 400, "contain"), { source: { x: 0, y: 0, w: 1600, h: 1200 }, target: { x: 0, y: 50, w: 400, h: 300 } });
});

test("every element kind has its renderer; a kind this version does not know has none", () => {
  for (const kind of ["picture", "text", "button", "video", "audio", "flash", "spceffectFlash", "pageTemplet"]) {
    assert.equal(typeof rendererOf(kind), "function", kind);
  }
  // Names an object answers to by itself are no kinds either.
  for (const kind of ["hyperlink", "", "constructor", "toString", "__proto__", "hasOwnProperty"]) {
    assert.equal(rendererOf(kind), undefined, kind);
  }
});
