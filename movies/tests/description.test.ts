import "./inEnglish";
import { test, describe } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import path from "node:path";
import {
  editTemplateMessage,
  applyTemplateResult,
  newTemplateElement,
  templateDataOf,
  DescriptionError,
  newElement,
  newMagazine,
  pageByRef,
  parseMagazine,
  parseMagazineLazily,
  parseMagazineLazilyByPage,
  parseMagazineWithPagesToCome,
  referencedFiles,
  serializeMagazine,
} from "../src/shared/description";
import { migrate, migrations } from "../src/shared/migrations";
import { parseXml, serializeXml, serializeNode, firstChild, attr } from "../src/shared/xml";
import type { XmlElement } from "../src/shared/xml";
import { parseTemplate, parseTemplateList } from "../src/shared/templet";
import { parseCommandMessage } from "../src/shared/command";

// A description from somewhere else: an unknown root, attributes in an odd order, elements and
// attributes this version does not know, a comment, CDATA, an unknown element type.
const foreign = `<?xml version="1.0" encoding="utf-8"?>
<!-- made elsewhere -->
<kovi version="1" skin="blue" title="Spring">
  <settings autoTurn="5"/>
  <coverPage musicBg="audios\\theme.mp3" letfBg="" rightBg="pictureLib\\cover.jpg" mood="calm">
    <element elementType="picture" locked="1">
      <commonAttribute name="pictureLib\\a&amp;b.jpg" x="10.0" y="20" width="100" height="50" shadow="2"/>
      <hint><![CDATA[keep <me>]]></hint>
    </element>
    <element elementType="hologram"><commonAttribute name="x\\y.holo" x="1" y="2" width="3" height="4"/><beam power="9"/></element>
  </coverPage>
  <pages>
    <page letfBg="pictureLib\\l.jpg" rightBg="" musicBg="">
      <element elementType="text"><commonAttribute name="" x="5" y="6" width="200" height="80"/><textAttribute color="#ff0000" kerning="tight"/><content>Hello
world &amp; more</content></element>
    </page>
    <page letfBg="" rightBg="" musicBg=""/>
  </pages>
  <backCover letfBg="" rightBg="" musicBg=""><element elementType="text"><commonAttribute name="" x="0" y="0" width="10" height="10"/></element></backCover>
  <trailer>bye</trailer>
</kovi>`;

const docExample = (() => {
  const md = readFileSync(path.join(process.cwd(), "..", "docs", "description-format.md"), "utf8");
  const m = /<!-- example -->\s*```xml\n([\s\S]*?)```/.exec(md);
  assert.ok(m, "the format document holds the marked example");
  return m[1];
})();

describe("round trips", () => {
  for (const [name, text] of [
    ["a foreign description", foreign],
    ["the documented example", docExample],
  ] as const) {
    test(`${name} is written back as it was read`, () => {
      const m = parseMagazine(text);
      assert.equal(serializeMagazine(m), serializeXml(parseXml(text)));
    });
  }

  test("a changed model keeps what it does not know", () => {
    const m = parseMagazine(foreign);
    const pic = m.cover!.elements[0];
    pic.x = 42;
    pic.rotation = 15;
    m.pages[0].elements[0].text.content = "Changed";
    m.pages[0].elements[0].text.bold = true;
    m.pages.push(structuredClone(m.pages[1]));
    const out = serializeMagazine(m);
    const again = parseMagazine(out);
    assert.equal(again.cover!.elements[0].x, 42);
    assert.equal(again.cover!.elements[0].rotation, 15);
    assert.equal(again.pages.length, 3);
    assert.equal(again.pages[0].elements[0].text.content, "Changed");
    for (const kept of [
      'skin="blue"',
      '<settings autoTurn="5"/>',
      'mood="calm"',
      'locked="1"',
      'shadow="2"',
      "<![CDATA[keep <me>]]>",
      'elementType="hologram"',
      '<beam power="9"/>',
      'kerning="tight"',
      "<trailer>bye</trailer>",
      "<!-- made elsewhere -->",
    ]) {
      assert.ok(out.includes(kept), `kept ${kept}`);
    }
    // The unchanged y keeps its text, the changed x does not.
    assert.ok(out.includes('x="42" y="20"'));
  });

  test("reordering elements moves each with its own unknown parts", () => {
    const m = parseMagazine(foreign);
    m.cover!.elements.reverse();
    const again = parseMagazine(serializeMagazine(m));
    assert.deepEqual(
      again.cover!.elements.map((e) => e.type),
      ["hologram", "picture"],
    );
    assert.ok(firstChild(again.cover!.elements[0].raw, "beam"));
  });
});

describe("reading", () => {
  test("typed values, defaults and text", () => {
    const m = parseMagazine(foreign);
    assert.equal(m.title, "Spring");
    assert.equal(m.pageWidth, 400);
    assert.equal(m.direction, "ltr");
    assert.equal(m.cover!.rightBg, "pictureLib\\cover.jpg");
    assert.equal(m.cover!.musicBg, "audios\\theme.mp3");
    assert.equal(m.pages[0].leftBg, "pictureLib\\l.jpg");
    const pic = m.cover!.elements[0];
    assert.deepEqual([pic.name, pic.x, pic.y, pic.width, pic.height, pic.rotation, pic.opacity], ["pictureLib\\a&b.jpg", 10, 20, 100, 50, 0, 1]);
    const text = m.pages[0].elements[0].text;
    assert.equal(text.content, "Hello\nworld & more");
    assert.equal(text.color, "#ff0000");
    assert.equal(text.size, 16);
  });

  test("bad values fall back, opacity is clamped, direction is read", () => {
    const m = parseMagazine(`<m direction="RTL" pageWidth="wide"><pages><page><element elementType="picture">
      <commonAttribute x="abc" opacity="7"/></element></page></pages></m>`);
    assert.equal(m.direction, "rtl");
    assert.equal(m.pageWidth, 400);
    assert.equal(m.pages[0].elements[0].x, 0);
    assert.equal(m.pages[0].elements[0].opacity, 1);
    assert.equal(m.cover, null);
  });

  test("a value that is no number is written back as it was until the author changes it", () => {
    const m = parseMagazine(`<m pageWidth="wide"><pages><page><element elementType="picture">
      <commonAttribute name="a.jpg" x="abc" y="" width="wide" height="80"/></element></page></pages></m>`);
    const kept = serializeMagazine(m);
    for (const text of ['pageWidth="wide"', 'x="abc"', 'y=""', 'width="wide"']) assert.ok(kept.includes(text), text);
    m.pages[0].elements[0].width = 120;
    const changed = serializeMagazine(m);
    assert.ok(changed.includes('width="120"'));
    assert.ok(changed.includes('x="abc"'), "the untouched value stays");
  });

  test("text that is no XML is refused with a clear error", () => {
    for (const bad of ["", "not xml", "<a><b></a>", "<a/><b/>"]) {
      assert.throws(() => parseMagazine(bad), DescriptionError, JSON.stringify(bad));
    }
  });

  test("page references", () => {
    const m = newMagazine(3);
    assert.equal(pageByRef(m, "coverPage"), m.cover);
    assert.equal(pageByRef(m, "backCover"), m.backCover);
    assert.equal(pageByRef(m, "2"), m.pages[2]);
    for (const bad of ["3", "-1", "x", ""]) assert.equal(pageByRef(m, bad), undefined, bad);
  });
});

describe("reading pages on first use", () => {
  // Pages that read oddly: values that are no numbers, an element without its groups, an unknown
  // type, something that is no page among the pages, a second group of pages (not read), and an
  // unversioned text whose colours the migration rewrites.
  const odd = `<m pageWidth="wide"><pages><page title="One" bgColor=""><element elementType="picture"><commonAttribute x="abc" opacity="7"/></element>
    <element/><element elementType="hologram"><beam/></element></page><note>not a page</note>
    <page><element elementType="text"><textAttribute color="0XFF8800" size="big"/><content>Two</content></element></page></pages>
    <pages><page title="elsewhere"/></pages><catalogue><item title="Two" page="1"/></catalogue></m>`;

  // Markup the page scanner must step over: a comment and a CDATA section that look like pages,
  // quoted ">" and "/>" in attributes, instructions, an empty page, and whitespace between pages.
  const tricky = `<?xml version="1.0"?><!-- <pages><page title="comment"/></pages> --><m title="a > b"><pages>
    <!-- <page title="no"> --><page title="x/>y" note='>'><element elementType="text"><content><![CDATA[</page></pages><page>]]></content></element></page>
    <?kovi <page/>?><page title="empty"/>
    <page title="&lt;three&gt;"><element elementType="picture"><commonAttribute name="p&amp;q.jpg"/></element></page>
  </pages></m>`;

  // The root as the whole reading has it, less the pages of its first group of pages; the
  // whitespace around a page that is left out counts as one text.
  function withoutPages(root: XmlElement, joinTexts = false): XmlElement {
    const copy = structuredClone(root);
    const group = firstChild(copy, "pages");
    if (group) {
      group.children = group.children.filter((c) => c.kind !== "element" || c.name !== "page");
      if (joinTexts)
        group.children = group.children.reduce<typeof group.children>((out, c) => {
          const last = out[out.length - 1];
          if (c.kind === "text" && last?.kind === "text") out[out.length - 1] = { ...last, text: last.text + c.text };
          else out.push(c);
          return out;
        }, []);
    }
    return copy;
  }

  for (const [name, text] of [
    ["a foreign description", foreign],
    ["the documented example", docExample],
    ["pages that read oddly", odd],
    ["pages among markup that looks like pages", tricky],
  ] as const) {
    for (const sliced of [false, true])
      test(`${name}${sliced ? ", its pages cut out of the text" : ""}: every page and everything else reads as the whole reading reads it`, () => {
        const eager = parseMagazine(text);
        // Two records kept: most pages are read again from the document on the second pass.
        const lazy = sliced ? parseMagazineLazilyByPage(text, 2) : parseMagazineLazily(text, 2);
        const { pages, raw, ...head } = eager;
        const { pageCount, page, pageTitle, raw: lazyRaw, ...lazyHead } = lazy;
        assert.deepEqual(lazyHead, head);
        assert.deepEqual(lazyRaw, withoutPages(raw, sliced), "the root keeps what it does not know");
        assert.equal(pageCount, pages.length);
        for (const pass of [1, 2]) {
          pages.forEach((expected, i) => {
            assert.deepEqual(page(i), expected, `page ${i}, pass ${pass}`);
            assert.equal(pageTitle(i), expected.title, `title of page ${i}`);
          });
        }
      });
  }

  test("pages that come later read empty until fetched, once, then as the whole text reads them", async () => {
    const whole = parseMagazine(odd);
    const ranges = ['<page title="One"', '<page><element elementType="text">'].map((start) => odd.indexOf(start));
    // The first page in the text, the second fetched later: how the web page carries a magazine.
    const second = odd.slice(ranges[1], odd.indexOf("</page></pages>") + "</page>".length);
    const firstOnly = odd.replace(second, "");
    let fetched = 0;
    const m = parseMagazineWithPagesToCome(firstOnly, 2, async () => {
      fetched += 1;
      return second;
    });
    assert.equal(m.pageCount, 2);
    assert.deepEqual(m.page(0), whole.pages[0]);
    assert.deepEqual(m.page(1)!.elements, [], "not come yet");
    assert.equal(m.pageTitle(1), "");
    assert.equal(await m.allPages!(), true, "a page was asked for before it came");
    assert.deepEqual(m.page(1), whole.pages[1]);
    assert.equal(await m.allPages!(), true);
    assert.equal(fetched, 1);

    const failing = parseMagazineWithPagesToCome(firstOnly, 2, () => Promise.reject(new Error("gone")));
    await assert.rejects(failing.allPages!(), /gone/);
    assert.equal(await parseMagazineWithPagesToCome(firstOnly, 2, async () => second).allPages!(), false, "none asked for early");
  });

  test("read page by page, damage outside the pages is refused when the text is opened, inside a page when the page is read", () => {
    for (const bad of [
      "<a><b></a>",
      "<m><pages><page>",
      "<m><pages><page title='x></page></pages></m>",
      "<m><pages><page><element></page></pages></m>",
      "<m><pages></m></pages>",
      "<m><!-- open",
    ]) {
      assert.throws(() => parseMagazineLazilyByPage(bad), DescriptionError, bad);
    }
    const m = parseMagazineLazilyByPage(`<m><pages><page/><page title="a&bogus;"/></pages></m>`);
    assert.equal(m.pageCount, 2);
    assert.deepEqual(m.page(0)!.elements, []);
    assert.throws(() => m.page(1), DescriptionError);
  });

  test("a page read late keeps its unknown parts and is migrated like the rest", () => {
    const m = parseMagazineLazily(foreign);
    const written = serializeNode(m.page(0)!.raw);
    assert.ok(written.includes('kerning="tight"'), written);
    const old = parseMagazineLazily(odd);
    assert.equal(old.readVersion, 0);
    assert.equal(attr(firstChild(old.page(1)!.elements[0].raw, "textAttribute")!, "color"), "#ff8800");
    assert.equal(old.page(0)!.elements[0].x, 0);
    assert.equal(old.page(0)!.elements[0].opacity, 1);
  });

  test("opening reads no page; a page is read once while it is kept", () => {
    const m = parseMagazineLazily(foreign, 1);
    assert.deepEqual(
      firstChild(m.raw, "pages")!.children.filter((c) => c.kind === "element"),
      [],
    );
    assert.equal(m.page(0), m.page(0), "kept");
    const first = m.page(0);
    m.page(1);
    assert.notEqual(m.page(0), first, "let go once another page was read, then read again");
  });

  test("indices outside the pages give nothing", () => {
    const m = parseMagazineLazily(foreign);
    for (const index of [-1, 2, 1.5, NaN]) {
      assert.equal(m.page(index), undefined, String(index));
      assert.equal(m.pageTitle(index), "", String(index));
    }
    assert.equal(parseMagazineLazily("<m/>").pageCount, 0);
  });

  test("a damaged text is refused when it is opened, wherever the damage lies", () => {
    const farDown = `<m><pages>${"<page/>".repeat(50)}<page><element></page></pages></m>`;
    for (const bad of ["", "not xml", "<a><b></a>", "<a/><b/>", farDown]) {
      assert.throws(() => parseMagazineLazily(bad), DescriptionError, JSON.stringify(bad).slice(0, 40));
    }
  });
});

describe("writing new descriptions", () => {
  test("the groups the maker reads come in its order with every attribute it reads", () => {
    const m = newMagazine(2);
    const v = newElement("video", { x: 0, y: 0, width: 320, height: 240 }, "videos\\clip.flv");
    m.pages[1].elements.push(v, newElement("text", { x: 1, y: 2, width: 3, height: 4 }));
    const root = parseXml(serializeMagazine(m)).root;
    const names = root.children.filter((c) => c.kind === "element").map((c) => (c as { name: string }).name);
    assert.deepEqual(names, ["coverPage", "pages", "backCover"]);
    const page = firstChild(firstChild(root, "pages")!, "page")!;
    for (const a of ["letfBg", "rightBg", "musicBg"]) assert.equal(attr(page, a), "");
    const written = parseMagazine(serializeMagazine(m)).pages[1].elements[0].raw;
    const groups = written.children.filter((c) => c.kind === "element").map((c) => (c as { name: string }).name);
    assert.deepEqual(groups, ["commonAttribute", "videoAttrubute"]);
    assert.equal(attr(firstChild(written, "videoAttrubute")!, "templateType"), "2");
  });

  test("a page read without backgrounds is written with the three the maker reads", () => {
    const m = parseMagazine("<m><pages><page/></pages></m>");
    const page = firstChild(firstChild(parseXml(serializeMagazine(m)).root, "pages")!, "page")!;
    assert.deepEqual(
      page.attributes.map((a) => a.name),
      ["letfBg", "rightBg", "musicBg"],
    );
  });

  test("groups added to a description that lacked them land where the maker finds them", () => {
    const cases: [string, (m: ReturnType<typeof parseMagazine>) => void, string[]][] = [
      ["<m><pages/><catalogue/></m>", (m) => (m.backCover = newMagazine().backCover), ["pages", "backCover", "catalogue"]],
      ["<m><x/><pages/><backCover/></m>", (m) => (m.cover = newMagazine().cover), ["x", "coverPage", "pages", "backCover"]],
      ["<m><backCover/></m>", (m) => m.pages.push(newMagazine(1).pages[0]), ["pages", "backCover"]],
    ];
    for (const [text, change, order] of cases) {
      const m = parseMagazine(text);
      change(m);
      const names = parseXml(serializeMagazine(m)).root.children.map((c) => (c as { name: string }).name);
      assert.deepEqual(names, order, text);
    }
  });

  test("an element read without commonAttribute gets it before its type group", () => {
    const m = parseMagazine(
      '<m><pages><page><element elementType="video"><videoAttrubute templateType="1" templateName="videoTemplates\\s.swf"/></element></page></pages></m>',
    );
    const el = parseMagazine(serializeMagazine(m)).pages[0].elements[0].raw;
    assert.deepEqual(
      el.children.map((c) => (c as { name: string }).name),
      ["commonAttribute", "videoAttrubute"],
    );
  });

  test("a page-template element carries its slots where the maker finds pictures", () => {
    const m = parseMagazine(docExample);
    const files = referencedFiles(m);
    assert.ok(files.includes("pictureLib\\harbour.jpg"), files.join(", "));
    const t = m.pages.flatMap((p) => p.elements).find((e) => e.type === "pageTemplet")!;
    t.template!.slots[0].picture.picPath = "pictureLib\\new.jpg";
    assert.ok(referencedFiles(parseMagazine(serializeMagazine(m))).includes("pictureLib\\new.jpg"));
  });
});

describe("migrations", () => {
  test("an unversioned description is brought to the current version once", () => {
    const root = parseXml('<m><pages><page><element elementType="text"><textAttribute color="0XFF8800"/></element></page></pages></m>').root;
    assert.equal(migrate(root), 0);
    assert.equal(attr(root, "version"), "1");
    const m = parseMagazine(serializeXml({ prolog: [], root, epilog: [] }));
    assert.equal(m.pages[0].elements[0].text.color, "#ff8800");
    assert.equal(m.readVersion, 1);
  });

  test("steps run in order from the written version, a newer text is left alone", () => {
    const ran: number[] = [];
    const steps = [2, 0, 1].map((from) => ({ from, describe: "", run: () => void ran.push(from) }));
    migrate(parseXml('<m version="1"/>').root, steps);
    assert.deepEqual(ran, []); // FORMAT_VERSION is 1: nothing from 1 on runs
    migrate(parseXml("<m/>").root, steps);
    assert.deepEqual(ran, [0]);
    const newer = parseXml('<m version="9"/>').root;
    assert.equal(migrate(newer), 9);
    assert.equal(attr(newer, "version"), "9");
    assert.ok(migrations.every((s) => s.describe.length > 0));
  });
});

describe("page templates on pages", () => {
  const file = "pageTemplets\\fullBleed.xml";
  const data =
    '<templateIxportData name="fullBleed" width="400" height="560"><elements><element elementType="1"><commonAttribute elementName="Picture" metadataIdentifier="picture" x="0" y="0" width="400" height="560" reserve="" isUse="1"/><pictureData picPath=""/></element></elements></templateIxportData>';

  test("the editor's result reaches the page where the maker collects its pictures", () => {
    const m = newMagazine(1);
    const e = newTemplateElement(m, file, parseTemplate(data));
    m.pages[0].elements.push(e);
    const sent = parseCommandMessage(
      `<command><name>onAddTempletData</name><value>${data.replace('picPath=""', 'picPath="pictureLib\\p.jpg"').replace("templateIxportData", "other").replace("templateIxportData", "other")}</value></command>`,
    );
    assert.equal(applyTemplateResult(e, sent.value), true);
    const back = parseMagazine(serializeMagazine(m));
    assert.deepEqual(referencedFiles(back), [file, "pictureLib\\p.jpg"]);
    assert.equal(back.pages[0].elements[0].template!.raw.name, "templateIxportData");
    assert.equal(parseTemplate(templateDataOf(back.pages[0].elements[0])).slots[0].picture.picPath, "pictureLib\\p.jpg");
  });

  test("the request to edit a template element carries what the maker's template editor needs", () => {
    const e = newTemplateElement(newMagazine(), file, parseTemplate(data.replace('picPath=""', 'picPath="pictureLib\\a&amp;b.jpg"')));
    const m = parseCommandMessage(editTemplateMessage(e, "pictureLib\\bg.jpg"));
    assert.equal(m.name, "onEditPageTemplet");
    assert.deepEqual(m.groups[0].params, [
      { name: "picturePath", value: "pictureLib\\bg.jpg" },
      { name: "flashPath", value: file },
    ]);
    assert.equal(parseTemplate(m.groups[0].templetData).slots[0].picture.picPath, "pictureLib\\a&b.jpg");
  });

  test("a result that cannot be read leaves the element as it was", () => {
    const e = newTemplateElement(newMagazine(), file, parseTemplate(data));
    for (const bad of ["", "<x>", "<x/>"]) {
      assert.equal(applyTemplateResult(e, bad), false, bad);
      assert.equal(e.template!.slots.length, 1);
    }
  });

  test("the template list", () => {
    const list = parseTemplateList(
      '<pageTemplets><templet file="pageTemplets\\a.xml" title="A" kind="cover"/><templet title="no file"/><templet file="b.xml"/></pageTemplets>',
    );
    assert.deepEqual(list, [
      { file: "pageTemplets\\a.xml", title: "A", kind: "cover" },
      { file: "b.xml", title: "", kind: "page" },
    ]);
  });
});

test("vertical text is read, kept on writing, and left out when it is off", () => {
  const m = parseMagazine(
    `<magazine version="1"><pages><page>` +
      `<element elementType="text"><commonAttribute id="a" name="" opacity="0"/><textAttribute size="20" vertical="1"/><content>竖排</content></element>` +
      `<element elementType="text"><commonAttribute id="b" name=""/><textAttribute size="20"/><content>横排</content></element>` +
      `</page></pages></magazine>`,
  );
  const [vertical, across] = m.pages[0].elements;
  assert.equal(vertical.text.vertical, true);
  assert.equal(vertical.opacity, 0);
  assert.equal(across.text.vertical, false);
  vertical.text.vertical = false;
  across.text.vertical = true;
  const again = parseMagazine(serializeMagazine(m));
  assert.deepEqual(
    again.pages[0].elements.map((e) => e.text.vertical),
    [false, true],
  );
});
