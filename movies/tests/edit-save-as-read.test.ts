import { test, describe } from "node:test";
import assert from "node:assert/strict";
import { describeMagazine, openDescription } from "../src/edit/describe";
import { fromMagazine, toMagazine } from "../src/edit/model";
import { run } from "../src/edit/action";
import { transform } from "../src/edit/actions/transform";
import { parseMagazine, serializeMagazine, writePage } from "../src/shared/description";
import { pageSourceTexts } from "../src/shared/pageSources";
import { pageWritesAsRead } from "../src/shared/writtenAsRead";
import { escapedAsWritten, parseXml, serializeNode, serializeXml } from "../src/shared/xml";
import { makeEditor } from "./editHarness";

const normal = (text: string) => serializeXml(parseXml(text));
const slowly = (text: string) => serializeMagazine(parseMagazine(text));
const magazine = (pages: string, version = "1") =>
  `<?xml version="1.0" encoding="utf-8"?>\n<magazine version="${version}" pageWidth="400" pageHeight="560">` +
  `<coverPage letfBg="" rightBg="" musicBg=""/><pages>${pages}</pages><backCover letfBg="" rightBg="" musicBg=""/></magazine>`;

// Written as an author's tool might: single quotes, an empty element written open and shut, a
// character reference, a comment and CDATA holding markup.
const asWritten =
  `<page letfBg='pictureLib\\a.jpg' rightBg="" musicBg="" note="1/&gt;2"><!-- <page> -->` +
  `<element elementType="text"><commonAttribute id="t1" name="" x="5" y="6.50" width="200" height="80"></commonAttribute>` +
  `<textAttribute color="#F00" size="14"/><content><![CDATA[</page> &#20013;]]>&#x4e2d;</content></element>` +
  `<element elementType="picture"><commonAttribute name="pictureLib\\b.jpg" x="1" y="2" width="3" height="4" opacity="0.5"/>` +
  `<effectAttribute entrance="fade" duration="1"/><shine/></element></page>`;
const plain = `<page letfBg="" rightBg="" musicBg=""/>`;

describe("page texts cut from the text they were read from", () => {
  test("each page of the first pages group, whatever comments, CDATA and attributes hold", () => {
    const inner = `<element elementType="x"><page deep="1"/></element>`;
    const rawAngle = `<page note="1/>2"/>`;
    const text =
      `<?xml version="1.0"?><!-- <pages><page/></pages> --><m><pages>\n  ${asWritten}\n  ${plain}${rawAngle}<page a="1">${inner}</page></pages>` +
      `<pages><page second="1"/></pages></m>`;
    assert.deepEqual(pageSourceTexts(text), [asWritten, plain, rawAngle, `<page a="1">${inner}</page>`]);
  });

  test("a description without pages has none; one declaring a document type gives none to keep", () => {
    assert.deepEqual(pageSourceTexts(`<m><pages/></m>`), []);
    assert.deepEqual(pageSourceTexts(`<m/>`), []);
    assert.equal(pageSourceTexts(`<!DOCTYPE m [<!ENTITY e "x">]><m><pages><page t="&e;"/></pages></m>`), undefined);
  });
});

describe("whether a page is written back as it was read", () => {
  // [page, written back unchanged]: every page the check lets through must really be written
  // back unchanged; the others need writing (the writer fills in or corrects something).
  const cases: [string, boolean][] = [
    [asWritten, true],
    [plain, true],
    [`<page letfBg="" rightBg=""/>`, false],
    [`<page letfBg="" rightBg="" musicBg=""><element elementType="picture"><commonAttribute x="1" y="2" width="3" height="4"/></element></page>`, false],
    [`<page letfBg="" rightBg="" musicBg=""><element elementType="picture"><commonAttribute name="" x="1" y="2" width="3"/></element></page>`, false],
    [
      `<page letfBg="" rightBg="" musicBg=""><element elementType="picture"><commonAttribute name="" x="1" y="2" width="3" height="4" opacity="2"/></element></page>`,
      false,
    ],
    [
      `<page letfBg="" rightBg="" musicBg=""><element elementType="picture"><commonAttribute name="" x="1" y="2" width="3" height="4"/><effectAttribute entrance=""/></element></page>`,
      false,
    ],
    [
      `<page letfBg="" rightBg="" musicBg=""><element elementType="text"><commonAttribute name="" x="1" y="2" width="3" height="4"/><textAttribute color="red"/></element></page>`,
      false,
    ],
    [
      `<page letfBg="" rightBg="" musicBg=""><element elementType="text"><commonAttribute name="" x="1" y="2" width="3" height="4"/><textAttribute font="" align=""/></element></page>`,
      false,
    ],
    [
      `<page letfBg="" rightBg="" musicBg=""><element elementType="text"><commonAttribute name="" x="1" y="2" width="3" height="4"/><content>a<b>c</b></content></element></page>`,
      false,
    ],
    [
      `<page letfBg="" rightBg="" musicBg=""><element elementType="audio"><commonAttribute name="a.mp3" x="1" y="2" width="3" height="4"/><audioAttribute loop=""/></element></page>`,
      false,
    ],
    [`<page letfBg="" rightBg="" musicBg=""><element elementType="button"><commonAttribute name="" x="1" y="2" width="3" height="4"/></element></page>`, false],
  ];
  for (const [page, unchanged] of cases) {
    test(`${unchanged ? "kept" : "written"}: ${page.slice(0, 140)}`, () => {
      const read = parseMagazine(magazine(page)).pages[0]!;
      const raw = parseXml(page).root;
      assert.equal(pageWritesAsRead(raw), unchanged);
      if (unchanged) assert.equal(serializeNode(writePage(read)), serializeNode(raw));
      else assert.notEqual(serializeNode(writePage(read)), serializeNode(raw));
    });
  }
});

describe("a box value that is no number", () => {
  test("the check writes its page anew, and the writer keeps the value's text", () => {
    const page = `<page letfBg="" rightBg="" musicBg=""><element elementType="picture"><commonAttribute name="" x="a" y="2" width="3" height="4"/></element></page>`;
    const raw = parseXml(page).root;
    assert.equal(pageWritesAsRead(raw), false);
    assert.equal(serializeNode(writePage(parseMagazine(magazine(page)).pages[0]!)), serializeNode(raw));
  });
});

describe("saving right after opening", () => {
  const needsWriting = `<page letfBg="" rightBg=""><element elementType="picture"><commonAttribute name="p.jpg" x="1" y="2" width="3"/></element></page>`;
  const text = magazine(`${asWritten}${needsWriting}${plain}`);

  test("pages written back unchanged come as they were read, the others as written anew", () => {
    const saved = describeMagazine(openDescription(text));
    assert.ok(saved.includes(asWritten), "the page is kept to the character");
    assert.ok(
      saved.includes(
        `<page letfBg="" rightBg="" musicBg=""><element elementType="picture"><commonAttribute name="p.jpg" x="1" y="2" width="3" height="100"/></element></page>`,
      ),
    );
    assert.equal(normal(saved), slowly(text));
  });

  test('a page whose text holds a raw ">" (as older tools wrote) is written anew, escaped', () => {
    for (const raw of [asWritten.replace("1/&gt;2", "1/>2"), asWritten.replace("</page> &#20013;]]>", "]]>a > b")]) {
      const saved = describeMagazine(openDescription(magazine(raw)));
      assert.ok(!saved.includes(raw));
      assert.ok(escapedAsWritten(saved), saved);
      assert.equal(normal(saved), slowly(magazine(raw)));
    }
  });

  test("a description from an earlier version is written anew throughout", () => {
    const old = magazine(asWritten.replace('color="#F00"', 'color="0XFF0000"'), "0");
    const saved = describeMagazine(openDescription(old));
    assert.equal(saved, slowly(old));
    assert.match(saved, /color="#ff0000"/);
  });

  test("a changed page is written anew; undo brings back the page as it was read", () => {
    const ed = makeEditor();
    ed.store.reset(openDescription(text));
    const element = ed.store.doc.pages[0]!.elements[1]!;
    ed.store.setView({ page: 0 });
    run(ed.ctx, transform, { boxes: { [element.key]: { x: 40, y: 2, width: 3, height: 4, rotation: 0 } }, gesture: "g" });
    const moved = describeMagazine(ed.store.doc);
    assert.ok(!moved.includes(asWritten));
    assert.equal(moved, serializeMagazine(toMagazine(ed.store.doc)));
    assert.match(moved, /name="pictureLib\\b.jpg" x="40"/);
    ed.store.undo();
    const back = describeMagazine(ed.store.doc);
    assert.ok(back.includes(asWritten));
    assert.equal(normal(back), slowly(text));
    assert.equal(normal(back), serializeMagazine(toMagazine(fromMagazine(parseMagazine(text)))));
  });
});
