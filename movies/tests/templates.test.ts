import { test } from "node:test";
import assert from "node:assert/strict";
import { templateFiles, INDEX_FILE } from "../templates/index";
import { parseTemplate, SlotKind } from "../src/shared/templet";
import { parseXml, childElements, attr } from "../src/shared/xml";
import { setLanguage, t } from "../src/shared/i18n";

test("every page template reads back whole, fits its page and is listed", () => {
  const files = new Map(templateFiles());
  const index = parseXml(files.get(INDEX_FILE)!).root;
  const listed = childElements(index, "templet").map((t) => attr(t, "file")!);
  assert.ok(listed.length >= 8);
  for (const file of listed) {
    const name = file.replace(/^pageTemplets\\/, "");
    const text = files.get(name);
    assert.ok(text, `${file} exists`);
    const t = parseTemplate(text!);
    assert.equal(t.name + ".xml", name);
    assert.ok(t.title, `${name} has a title`);
    const ids = t.slots.map((s) => s.metadataIdentifier);
    assert.equal(new Set(ids).size, ids.length, `${name}: slot keys are unique`);
    assert.ok(
      t.slots.some((s) => s.kind === SlotKind.picture),
      `${name} has a picture slot`,
    );
    assert.ok(
      t.slots.some((s) => s.kind === SlotKind.text),
      `${name} has a text slot`,
    );
    for (const s of t.slots) {
      assert.ok(s.elementName && s.width > 0 && s.height > 0, `${name}/${s.metadataIdentifier}`);
      assert.ok(s.x >= 0 && s.y >= 0 && s.x + s.width <= t.width && s.y + s.height <= t.height, `${name}/${s.metadataIdentifier} inside the page`);
      assert.equal(s.isUse, true);
    }
  }
  assert.equal(listed.length, files.size - 1, "no template file is left out of the list");
});

test("what the template panels show of our templates is Chinese: titles, slot names and hints", () => {
  const files = new Map(templateFiles());
  const chinese = /[\u4e00-\u9fff]/;
  for (const t of childElements(parseXml(files.get(INDEX_FILE)!).root, "templet")) assert.match(attr(t, "title")!, chinese);
  for (const [name, text] of files) {
    if (name === INDEX_FILE) continue;
    const t = parseTemplate(text);
    assert.match(t.title, chinese, name);
    for (const s of t.slots) {
      assert.match(s.elementName, chinese, `${name}/${s.metadataIdentifier}`);
      assert.match(s.reserve, chinese, `${name}/${s.metadataIdentifier} hint`);
    }
  }
});

test("an English maker shows our templates' titles, slot names and hints in English, and keeps them as written", () => {
  const files = new Map(templateFiles());
  const shown: string[] = [];
  for (const [name, text] of files) {
    if (name === INDEX_FILE) continue;
    const tpl = parseTemplate(text);
    shown.push(tpl.title, ...tpl.slots.flatMap((s) => [s.elementName, s.reserve]));
  }
  for (const item of childElements(parseXml(files.get(INDEX_FILE)!).root, "templet")) shown.push(attr(item, "title")!);
  const chinese = /[\u4e00-\u9fff]/;
  try {
    setLanguage("en");
    assert.deepEqual(
      shown.filter((word) => chinese.test(t(word))),
      [],
      "words without English",
    );
    setLanguage("zh");
    assert.deepEqual(
      shown.map((word) => t(word)),
      shown,
    );
  } finally {
    setLanguage("zh");
  }
});
