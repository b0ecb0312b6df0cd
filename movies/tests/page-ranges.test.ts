// The table the web export's PageRanges runs as well (tests/Kovidesk/publish/web_description_scripts_test.cpp).
import { test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import path from "node:path";
import { pageSourceRanges } from "../src/shared/pageSources";
import { attr, childElements, parseXml, textContent } from "../src/shared/xml";

// The tests run in the movies' folder.
const table = parseXml(readFileSync(path.join(process.cwd(), "..", "tests", "cases", "page_ranges.xml"), "utf8")).root;

test("the shared table has its cases", () => assert.ok(childElements(table, "case").length > 10));

for (const c of childElements(table, "case")) {
  test(`pages as the shared table says: ${attr(c, "name")}`, () => {
    const text = textContent(childElements(c, "text")[0]!);
    const ranges = pageSourceRanges(text);
    if (attr(c, "unreadable") === "1") return assert.equal(ranges, undefined);
    assert.ok(ranges);
    assert.deepEqual(
      ranges.map((r) => text.slice(r.from, r.to)),
      childElements(c, "page").map(textContent),
    );
    for (const r of ranges) assert.equal(text[r.from + r.startTagEnd - 1], ">");
  });
}
