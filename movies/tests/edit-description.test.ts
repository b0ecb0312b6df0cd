import { test, describe } from "node:test";
import assert from "node:assert/strict";
import { describeMagazine, describePage } from "../src/edit/describe";
import { fromMagazine } from "../src/edit/model";
import { run } from "../src/edit/action";
import { transform } from "../src/edit/actions/transform";
import { deleteSelection } from "../src/edit/actions/deleteSelection";
import { addPage } from "../src/edit/actions/addPage";
import { parseMagazine, serializeMagazine } from "../src/shared/description";
import { toMagazine } from "../src/edit/model";
import { attr, childElements, firstChild, parseXml, serializeXml } from "../src/shared/xml";
import { makeEditor } from "./editHarness";

// Written by another program: an unknown root, attributes and children this editor does not know,
// an element type it does not know, an element without geometry, a comment and CDATA.
const foreign = `<?xml version="1.0" encoding="utf-8"?>
<!-- made elsewhere -->
<kovi version="1" skin="blue" pageWidth="420" pageHeight="594">
  <settings autoTurn="5"/>
  <coverPage letfBg="" rightBg="pictureLib\\cover.jpg" musicBg="audios\\theme.mp3" mood="calm">
    <element elementType="picture" locked="1">
      <commonAttribute name="pictureLib\\a&amp;b.jpg" x="10.0" y="20" width="100" height="50" shadow="2"/>
      <hint><![CDATA[keep <me>]]></hint>
    </element>
    <element elementType="hologram"><commonAttribute name="x\\y.holo" x="1" y="2" width="3" height="4"/><beam power="9"/></element>
    <element elementType="picture"><commonAttribute name="pictureLib\\bare.jpg"/></element>
  </coverPage>
  <pages>
    <page letfBg="pictureLib\\l.jpg" rightBg="" musicBg="">
      <element elementType="text"><commonAttribute name="" x="5" y="6" width="200" height="80"/><textAttribute color="#ff0000" kerning="tight"/><content>Hello
world &amp; more</content></element>
    </page>
    <page letfBg="" rightBg="" musicBg=""/>
  </pages>
  <backCover letfBg="" rightBg="" musicBg=""/>
  <trailer>bye</trailer>
</kovi>`;

const normal = (text: string) => serializeXml(parseXml(text));

function open(text: string) {
  const ed = makeEditor();
  ed.store.reset(fromMagazine(parseMagazine(text)));
  return ed;
}

describe("descriptions through the editor", () => {
  test("a foreign description opened and saved untouched is written back as it was", () => {
    const ed = open(foreign);
    // The one addition: the element that lacked its geometry gets the values it was shown with.
    const expected = normal(foreign).replace('name="pictureLib\\bare.jpg"/>', 'name="pictureLib\\bare.jpg" x="0" y="0" width="100" height="100"/>');
    assert.equal(describeMagazine(ed.store.doc), expected);
  });

  test("moving one element changes its position only; unknown parts stay, also after deletes and new pages", () => {
    const ed = open(foreign);
    const unknown = ed.store.doc.cover.elements[1]!;
    const picture = ed.store.doc.cover.elements[0]!;
    run(ed.ctx, transform, { boxes: { [picture.key]: { x: 30, y: 20, width: 100, height: 50, rotation: 0 } }, gesture: "g1" });
    run(ed.ctx, addPage, undefined);
    const out = parseXml(describeMagazine(ed.store.doc)).root;
    const cover = firstChild(out, "coverPage")!;
    const [pic, holo] = childElements(cover, "element");
    const common = firstChild(pic!, "commonAttribute")!;
    assert.equal(attr(common, "x"), "30");
    assert.equal(attr(common, "y"), "20");
    assert.equal(attr(common, "shadow"), "2");
    assert.equal(attr(pic!, "locked"), "1");
    assert.match(normal(describeMagazine(ed.store.doc)), /<hint><!\[CDATA\[keep <me>\]\]><\/hint>/);
    assert.equal(attr(holo!, "elementType"), "hologram");
    assert.ok(firstChild(holo!, "beam"));
    assert.equal(attr(cover, "mood"), "calm");
    assert.ok(firstChild(out, "settings") && firstChild(out, "trailer"));
    assert.equal(childElements(firstChild(out, "pages")!, "page").length, 3);
    // The unknown element can be deleted like any other, and undo brings it back as it was.
    ed.store.setView({ page: "coverPage", selection: [unknown.key] });
    run(ed.ctx, deleteSelection, undefined);
    assert.equal(childElements(firstChild(parseXml(describeMagazine(ed.store.doc)).root, "coverPage")!, "element").length, 2);
    ed.store.undo();
    assert.match(describeMagazine(ed.store.doc), /<beam power="9"\/>/);
  });

  test("pages kept from an earlier save give the same text as writing everything afresh", () => {
    const ed = open(foreign);
    describeMagazine(ed.store.doc); // every page's text is kept
    const [first] = ed.store.doc.pages[0]!.elements;
    ed.store.setView({ page: 0 });
    run(ed.ctx, transform, { boxes: { [first!.key]: { x: 77, y: 6, width: 200, height: 80, rotation: 0 } }, gesture: "g" });
    run(ed.ctx, addPage, undefined);
    const kept = describeMagazine(ed.store.doc);
    assert.match(kept, /x="77"/);
    assert.equal(kept, serializeMagazine(toMagazine(ed.store.doc)));
    assert.equal(parseMagazine(kept).pages.length, 3);
  });

  test("an element without geometry loads with the defaults, which are then written out", () => {
    const ed = open(foreign);
    const bare = ed.store.doc.cover.elements[2]!;
    assert.deepEqual([bare.x, bare.y, bare.width, bare.height], [0, 0, 100, 100]);
    assert.match(describeMagazine(ed.store.doc), /<commonAttribute name="pictureLib\\bare.jpg" x="0" y="0" width="100" height="100"\/>/);
  });

  test("a released video is edited under its library name, without the release's http://", () => {
    const released = `<magazine version="1"><coverPage letfBg="" rightBg="" musicBg="">
      <element elementType="video"><commonAttribute id="v" name="http://videos\\boats.flv" x="0" y="0" width="320" height="240"/><videoAttrubute templateType="2" templateName=""/></element>
    </coverPage><pages/><backCover letfBg="" rightBg="" musicBg=""/></magazine>`;
    const ed = open(released);
    assert.equal(ed.store.doc.cover.elements[0]!.name, "videos\\boats.flv");
    assert.match(describeMagazine(ed.store.doc), /name="videos\\boats.flv"/);
  });

  test("a description without covers gets both, in the order the maker reads", () => {
    const ed = open(`<magazine><pages><page letfBg="" rightBg="" musicBg=""/></pages></magazine>`);
    const root = parseXml(describeMagazine(ed.store.doc)).root;
    assert.deepEqual(
      childElements(root).map((c) => c.name),
      ["coverPage", "pages", "backCover"],
    );
  });

  test("the current page's description holds that page alone, in its own group", () => {
    const ed = open(foreign);
    const cases: [Parameters<typeof describePage>[1], string[], number][] = [
      ["coverPage", ["settings", "coverPage", "pages", "trailer"], 0],
      [0, ["settings", "pages", "trailer"], 1],
      ["backCover", ["settings", "pages", "backCover", "trailer"], 0],
    ];
    for (const [ref, groups, pages] of cases) {
      const root = parseXml(describePage(ed.store.doc, ref)).root;
      assert.deepEqual(
        childElements(root).map((c) => c.name),
        groups,
        String(ref),
      );
      assert.equal(childElements(firstChild(root, "pages")!, "page").length, pages, String(ref));
    }
    const page = firstChild(firstChild(parseXml(describePage(ed.store.doc, 0)).root, "pages")!, "page")!;
    assert.equal(attr(page, "letfBg"), "pictureLib\\l.jpg");
  });
});
