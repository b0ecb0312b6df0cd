import "./inEnglish";
import { test } from "node:test";
import assert from "node:assert/strict";
import { foundRanges, search, snippetAround, type SearchablePage } from "../src/player/search";

test("search lists every page it finds the words on, however many", () => {
  const pages: SearchablePage[] = Array.from({ length: 1002 }, (_, i) => ({ ref: String(i), text: `Page ${i + 1}: words` }));
  pages.push({ ref: "backCover", text: "nothing here" });
  const hits = search(pages, "page");
  assert.equal(hits.length, 1002);
  assert.equal(hits[1001].ref, "1001");
});

const ZH = "港口的故事：清晨的渔船，喧闹的码头。";

test("snippets begin and end at a word's edge, around the words found", () => {
  const story =
    "Harbour stories, part 4. The boats come in at dawn; the market opens before the sun is up, and by nine the quay is loud with gulls and engines.";
  const cases: Array<[string, string, string]> = [
    // [text, query, snippet]
    [story, "market", "…boats come in at dawn; the market opens before the sun is up, and by nine the quay…"],
    [story, "harbour", "Harbour stories, part 4. The boats come in at dawn; the…"],
    [story, "engines", "…quay is loud with gulls and engines."],
    // Found inside a word: the snippet is the same as for the whole word.
    [story, "arket", "…boats come in at dawn; the market opens before the sun is up, and by nine the quay…"],
    // Words without spaces between them are cut at any letter.
    [ZH.repeat(4), "码头", ZH.repeat(4).slice(0, 67) + "…"],
    ["a\n\nline   after", "after", "a line after"],
  ];
  for (const [text, query, snippet] of cases) {
    const [first] = foundRanges(text, query);
    assert.equal(snippetAround(text, first[0], first[1]), snippet, query);
    assert.deepEqual(
      search([{ ref: "0", text }], query).map((h) => h.snippet),
      [snippet],
      query,
    );
  }
  // No word of the snippet is cut, whatever word is looked for.
  for (const word of story.split(/\W+/).filter(Boolean)) {
    const [first] = foundRanges(story, word);
    const shown = snippetAround(story, first[0], first[1]).replace(/^…|…$/g, "");
    assert.match(story, new RegExp(`(^|\\W)${shown.replace(/[.*+?^${}()|[\]\\]/g, "\\$&")}(\\W|$)`), word);
  }
});

test("the words found are placed in the page's own letters, case and width aside", () => {
  const cases: Array<[string, string, Array<[number, number]>]> = [
    [
      "Boats at DAWN, dawn again",
      "dawn",
      [
        [9, 13],
        [15, 19],
      ],
    ],
    ["ＤＡＷＮ here", "dawn", [[0, 4]]],
    // A full-width letter folds to one letter; a ligature to two.
    ["a ﬁsh", "fi", [[2, 3]]],
    [
      "cafe\u0301 and café",
      "café",
      [
        [0, 5],
        [10, 14],
      ],
    ],
    ["清晨的渔船", "渔船", [[3, 5]]],
    ["nothing", "  ", []],
    [
      "aaaa",
      "aa",
      [
        [0, 2],
        [2, 4],
      ],
    ],
  ];
  for (const [text, query, ranges] of cases) assert.deepEqual(foundRanges(text, query), ranges, `${text} / ${query}`);
});
