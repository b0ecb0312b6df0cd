// The generated descriptions the maker's tests read too (tests/Kovidesk/project/description_differential_test.cpp):
// the movies' reading of each names the files the maker stages for it, in the same order.
import { test } from "node:test";
import assert from "node:assert/strict";
import { readdirSync, readFileSync } from "node:fs";
import path from "node:path";
import { parseMagazine, referencedFiles } from "../src/shared/description";
import { childElements, parseXml, textContent } from "../src/shared/xml";

// The tests run in the movies' folder.
const folder = path.join(process.cwd(), "..", "tests", "cases", "descriptions");
const names = readdirSync(folder).filter((n) => n.endsWith(".xml") && !n.endsWith(".files.xml"));

test("the corpus has its descriptions", () => assert.ok(names.length >= 20));

for (const name of names) {
  test(`the movies read the files the maker stages: ${name}`, () => {
    const text = readFileSync(path.join(folder, name), "utf8");
    const files = parseXml(readFileSync(path.join(folder, name.replace(/\.xml$/, ".files.xml")), "utf8")).root;
    assert.deepEqual([...new Set(referencedFiles(parseMagazine(text)))], childElements(files, "file").map(textContent));
  });
}
