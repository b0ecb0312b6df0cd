import { test } from "node:test";
import assert from "node:assert/strict";
import { htmlLang, language, languageFor, nt, setLanguage, t } from "../src/shared/i18n";
import { layoutSpreads, spokenSide, spokenSpread } from "../src/player/spreads";

test("the language follows the desktop's or the browser's tag: English for en, Chinese otherwise", () => {
  const cases: Array<[string | undefined | null, "en" | "zh"]> = [
    ["en-US", "en"],
    ["en", "en"],
    ["en_GB", "en"],
    ["EN-us", "en"],
    [" en-AU ", "en"],
    ["zh-CN", "zh"],
    ["zh-TW", "zh"],
    ["fr-FR", "zh"],
    ["eng", "zh"],
    ["C", "zh"],
    ["", "zh"],
    [undefined, "zh"],
    [null, "zh"],
  ];
  for (const [tag, expected] of cases) assert.equal(languageFor(tag), expected, `tag ${JSON.stringify(tag)}`);
});

test("a text is the Chinese source, or its English entry with the placeholders filled in", () => {
  const catalogue = { "第 {n} 页": "Page {n}", "找到 {n} 页": ["{n} page found", "{n} pages found"], 空的: "" };
  try {
    setLanguage("zh", catalogue);
    assert.deepEqual([t("第 {n} 页", { n: 3 }), nt("找到 {n} 页", "找到 {n} 页", 2), htmlLang()], ["第 3 页", "找到 2 页", "zh-CN"]);
    setLanguage("en", catalogue);
    assert.equal(language(), "en");
    assert.deepEqual(
      [t("第 {n} 页", { n: 3 }), nt("找到 {n} 页", "找到 {n} 页", 1), nt("找到 {n} 页", "找到 {n} 页", 4), htmlLang()],
      ["Page 3", "1 page found", "4 pages found", "en"],
    );
    // No entry, or an unfinished one: the source text rather than nothing.
    assert.deepEqual([t("没有译文"), t("空的"), t("{a} 和 {b}", { a: 1 })], ["没有译文", "空的", "1 和 {b}"]);
  } finally {
    setLanguage("zh");
  }
});

test("the player's spoken words in both languages come from the built catalogue", () => {
  const spreads = layoutSpreads({ hasCover: true, pageCount: 3, hasBack: true, rtl: false });
  const words = () => [...spreads.map(spokenSpread), spokenSide(spreads[2]!.sides[1]!)];
  try {
    setLanguage("zh");
    assert.deepEqual(words(), ["封面", "第 1-2 页", "第 3 页", "封底", "空白页"]);
    setLanguage("en");
    assert.deepEqual(words(), ["Cover", "Pages 1-2", "Page 3", "Back cover", "Blank page"]);
  } finally {
    setLanguage("zh");
  }
});
