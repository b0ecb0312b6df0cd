import "./inChinese";
import { test, describe } from "node:test";
import assert from "node:assert/strict";
import { TempletSession } from "../src/templet/session";
import { loadXmlText } from "../src/shared/xmlText";
import { parseCommandMessage } from "../src/shared/command";
import { parseTemplate } from "../src/shared/templet";
import { parseXml, firstChild, childElements, attr } from "../src/shared/xml";

// Template data as a maker might hand it over: a slot the page does not use, a foreign attribute,
// an element without commonAttribute (no slot), a root of another name.
const data = `<tpl name="t" width="400" height="560" theme="x"><elements>
<element elementType="1"><commonAttribute elementName="Photo" metadataIdentifier="photo" x="0" y="0" width="200" height="100" reserve="" isUse="1"/><pictureData picPath=""/></element>
<element elementType="9"><decoration/></element>
<element elementType="2"><commonAttribute elementName="Title" metadataIdentifier="title" x="0" y="120" width="400" height="40" reserve="" isUse="0" extra="keep"/><textData>Hi</textData></element>
<element elementType="3"><commonAttribute elementName="Band" metadataIdentifier="band" x="0" y="0" width="400" height="20" reserve="" isUse="1"/><shapeData color="#000000"/></element>
<element elementType="1"><commonAttribute elementName="Photo 2" metadataIdentifier="photo2" x="0" y="200" width="200" height="100" reserve="" isUse="1"/><pictureData picPath=""/></element>
</elements></tpl>`;

function load(templetData: string, flashPath = "pageTemplets\\t.xml") {
  return `<command><name>onInitTempletData</name><params><param name="picturePath" value="pictureLib\\bg.jpg" /><param name="flashPath" value="${flashPath}" /><templetData>${templetData}</templetData></params></command>`;
}
const addPicture = (p: string) => `<command><name>addPicturePanePic</name><params><param name="picturePath" value="${p}" /></params></command>`;
const addColor = (c: string) => `<command><name>onCharacterPanelColorChange</name><params><param name="picturePath" value="${c}" /></params></command>`;

function makeSession(files: Record<string, string> = {}) {
  const sent: { command: string; argument: string }[] = [];
  const loads: string[] = [];
  const session = new TempletSession({
    fscommand: (command, argument) => void sent.push({ command, argument }),
    loadText: async (path) => {
      loads.push(path);
      if (path in files) return files[path];
      throw new Error("404");
    },
  });
  return { session, sent, loads };
}

describe("template editor movie", () => {
  test("the load message leads to onGetTempletElements with every slot, unknown parts kept", async () => {
    const { session, sent } = makeSession();
    await session.onTempletData(load(data));
    assert.equal(sent.length, 1);
    assert.equal(sent[0].command, "onGetTempletElements");
    const root = parseXml(sent[0].argument).root;
    const els = childElements(firstChild(root, "elements")!, "element");
    assert.equal(els.length, 5);
    assert.equal(attr(firstChild(els[2], "commonAttribute")!, "isUse"), "0");
    assert.equal(attr(firstChild(els[2], "commonAttribute")!, "extra"), "keep");
    assert.ok(firstChild(els[1], "decoration"));
    assert.equal(attr(root, "theme"), "x");
    assert.equal(session.picturePath, "pictureLib\\bg.jpg");
  });

  test("the data also arrives as CDATA, and without data the template file is loaded", async () => {
    const a = makeSession();
    await a.session.onTempletData(load(`<![CDATA[${data}]]>`));
    assert.equal(a.session.template!.slots.length, 4);
    const b = makeSession({ "pageTemplets\\t.xml": '<?xml version="1.0" encoding="utf-8"?>\n' + data });
    await b.session.onTempletData(load(""));
    assert.deepEqual(b.loads, ["pageTemplets\\t.xml"]);
    assert.equal(b.sent[0].command, "onGetTempletElements");
    assert.equal(b.session.template!.slots.length, 4);
    b.session.onPriviewType("onTempletOk");
    assert.ok(!b.sent[1].argument.includes("<?xml"), "the data travels inside messages without a declaration");
  });

  test("a template file written on the older makers in GBK opens like a UTF-8 one", async () => {
    // "封面图片" in GBK as the first slot's name.
    const [before, after] = data.replace('elementName="Photo"', 'elementName="@@"').split("@@");
    const bytes = new Uint8Array([
      ...new TextEncoder().encode('<?xml version="1.0" encoding="gb2312"?>\n' + before),
      0xb7,
      0xe2,
      0xc3,
      0xe6,
      0xcd,
      0xbc,
      0xc6,
      0xac,
      ...new TextEncoder().encode(after),
    ]);
    const realFetch = globalThis.fetch;
    globalThis.fetch = async () => new Response(bytes);
    try {
      const session = new TempletSession({ fscommand: () => undefined, loadText: (path) => loadXmlText(path) });
      await session.onTempletData(load(""));
      assert.equal(session.template!.slots[0].elementName, "封面图片");
    } finally {
      globalThis.fetch = realFetch;
    }
  });

  test("unreadable data is reported in the movie and handed back unchanged", async () => {
    const { session, sent } = makeSession();
    await session.onTempletData(load("<![CDATA[<tpl><elements>]]>"));
    assert.equal(session.template, null);
    assert.match(session.failure, /无法读取/);
    session.onPriviewType("onTempletOk");
    assert.deepEqual(
      sent.map((s) => s.command),
      ["onGetTempletElements", "onTempletOk"],
    );
    assert.equal(sent[1].argument, "<tpl><elements>");
    const missing = makeSession();
    await missing.session.onTempletData(load("", "pageTemplets\\gone.xml"));
    assert.match(missing.session.failure, /gone\.xml/);
  });

  test("editItemMessage selects by the maker's count of slots; bad numbers change nothing", async () => {
    const { session } = makeSession();
    await session.onTempletData(load(data));
    session.onEditItem("1");
    assert.equal(session.selectedSlot!.metadataIdentifier, "title");
    for (const bad of ["4", "-1", "x", ""]) {
      session.onEditItem(bad);
      assert.equal(session.selected, 1, bad);
    }
    session.onEditItem("3");
    assert.equal(session.selectedSlot!.metadataIdentifier, "photo2");
  });

  test("pictures and colours go into the selected slot", async () => {
    const { session } = makeSession();
    await session.onTempletData(load(data));
    session.onEditItem("3");
    session.onAddFile(addPicture("pictureLib\\boat & sea.jpg"));
    session.onEditItem("2");
    session.onAddFile(addColor("0X12AB34"));
    session.onEditItem("1");
    session.onAddFile(addColor("0Xff0000"));
    const t = session.template!;
    assert.equal(t.slots[3].picture.picPath, "pictureLib\\boat & sea.jpg");
    assert.equal(t.slots[0].picture.picPath, "");
    assert.equal(t.slots[2].color.color, "#12ab34");
    assert.equal(t.slots[1].text.color, "#ff0000");
  });

  test("a picture with a text slot selected fills the first empty picture slot; none left, nothing changes", async () => {
    const { session } = makeSession();
    await session.onTempletData(load(data));
    session.onEditItem("1");
    assert.equal(session.putPicture("pictureLib\\a.jpg"), true);
    assert.equal(session.selectedSlot!.metadataIdentifier, "photo");
    session.onEditItem("1");
    assert.equal(session.putPicture("pictureLib\\b.jpg"), true);
    assert.equal(session.template!.slots[3].picture.picPath, "pictureLib\\b.jpg");
    session.onEditItem("1");
    assert.equal(session.putPicture("pictureLib\\c.jpg"), false);
    assert.equal(session.putColor("not a colour"), false);
  });

  test("onTempletOk answers with the finished data, which the maker's walk reads", async () => {
    const { session, sent } = makeSession();
    await session.onTempletData(load(data));
    session.onEditItem("0");
    session.onAddFile(addPicture("pictureLib\\a.jpg"));
    session.onPriviewType("priview");
    assert.equal(session.previewing, true);
    assert.equal(sent.length, 1, "preview raises nothing");
    session.onPriviewType("onTempletOk");
    const ok = sent[1];
    assert.equal(ok.command, "onTempletOk");
    const back = parseTemplate(ok.argument);
    assert.equal(back.slots[0].picture.picPath, "pictureLib\\a.jpg");
    assert.equal(back.slots[1].isUse, false, "an unused slot stays unused");
    assert.equal(back.slots[1].text.text, "Hi");
  });

  test("a later load message wins over an earlier one still loading its file", async () => {
    let release: (t: string) => void = () => {};
    const sent: string[] = [];
    const session = new TempletSession({
      fscommand: (_c, a) => void sent.push(a),
      loadText: () => new Promise((r) => (release = r)),
    });
    const first = session.onTempletData(load(""));
    await session.onTempletData(load(data.replace('name="t"', 'name="second"')));
    release(data);
    await first;
    assert.equal(session.template!.name, "second");
    assert.equal(sent.length, 1);
  });

  test("nudging keeps the slot on the page", async () => {
    const { session } = makeSession();
    await session.onTempletData(load(data));
    session.onEditItem("0");
    session.nudge(5, 7);
    assert.deepEqual([session.selectedSlot!.x, session.selectedSlot!.y], [5, 7]);
    session.nudge(1000, -1000);
    assert.deepEqual([session.selectedSlot!.x, session.selectedSlot!.y], [200, 0]);
  });

  test("its own requests are the maker's command messages", () => {
    const { session, sent } = makeSession();
    session.askForPicture();
    session.askForColor();
    assert.deepEqual(
      sent.map((s) => [s.command, parseCommandMessage(s.argument).name]),
      [
        ["message", "onPicturePanelAddPic"],
        ["message", "onGetTextColor"],
      ],
    );
  });
});
