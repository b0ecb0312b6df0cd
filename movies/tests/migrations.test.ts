// The table the maker's intake runs as well (tests/Kovidesk/project/migrations_test.cpp).
import { test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import path from "node:path";
import { parseMagazine } from "../src/shared/description";
import { attr, childElements, element, firstChild, parseXml, serializeXml } from "../src/shared/xml";

// The tests run in the movies' folder.
const table = parseXml(readFileSync(path.join(process.cwd(), "..", "tests", "cases", "migrations.xml"), "utf8")).root;

test("the shared table has its cases", () => assert.ok(childElements(table, "case").length > 5));

for (const c of childElements(table, "case")) {
  test(`an older description reads as the shared table says: ${attr(c, "name")}`, () => {
    const version = attr(c, "version");
    const styled = element(attr(c, "element")!, { color: attr(c, "value")! });
    const page = element("page", {}, [element("element", { elementType: "text" }, [styled])]);
    const root = element("magazine", version === undefined ? {} : { version }, [element("pages", {}, [page])]);
    const m = parseMagazine(serializeXml({ prolog: [], root, epilog: [] }));
    const read = firstChild(m.pages[0]!.elements[0]!.raw, attr(c, "element")!);
    assert.equal(attr(read!, "color"), attr(c, "reads"));
  });
}
