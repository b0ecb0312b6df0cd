import { test, describe } from "node:test";
import assert from "node:assert/strict";
import { bridge } from "../src/shared/bridge";
import { buildCommandMessage, paramValue, parseCommandMessage, repairMessage } from "../src/shared/command";
import { libraryUrl, playerUrl, unpublishedName } from "../src/shared/resources";

describe("bridge", () => {
  test("without a host, commands are recorded and nothing throws", () => {
    const scope: { kovi?: Record<string, unknown> } = {};
    const b = bridge(scope);
    const logged: string[] = [];
    b.log = (m) => logged.push(m);
    b.fscommand("onSaveKovi", "<m/>");
    assert.equal(b.hosted, false);
    assert.deepEqual(b.unsent, [{ command: "onSaveKovi", argument: "<m/>" }]);
    assert.equal(logged.length, 1);
    assert.equal(typeof scope.kovi!.setVariable, "function");
  });

  test("with a host, commands go to it; a failing host is logged, not thrown", () => {
    const sent: string[][] = [];
    const scope = { kovi: { fscommand: (c: string, a: string) => void sent.push([c, a]) } };
    const b = bridge(scope);
    b.fscommand("message", "x");
    assert.deepEqual(sent, [["message", "x"]]);
    assert.deepEqual(b.unsent, []);
    scope.kovi.fscommand = () => {
      throw new Error("gone");
    };
    const logged: string[] = [];
    b.log = (m) => logged.push(m);
    b.fscommand("message", "y");
    assert.match(logged[0], /gone/);
  });

  test("variables reach their listeners in the order set; one failing listener stops no other", () => {
    const scope: { kovi?: { setVariable?: (n: string, v: string) => void } } = {};
    const b = bridge(scope);
    b.log = () => {};
    const seen: string[] = [];
    b.on("clsCommunicateToVc.editType", () => {
      throw new Error("bad listener");
    });
    const stop = b.on("clsCommunicateToVc.editType", (v) => void seen.push("edit " + v));
    b.onAny((v, n) => void seen.push(`any ${n}=${v}`));
    scope.kovi!.setVariable!("clsCommunicateToVc.editType", "2");
    scope.kovi!.setVariable!("clsCommunicateToVc.currentPage", "addOne");
    stop();
    scope.kovi!.setVariable!("clsCommunicateToVc.editType", "10");
    assert.deepEqual(seen, ["edit 2", "any clsCommunicateToVc.editType=2", "any clsCommunicateToVc.currentPage=addOne", "any clsCommunicateToVc.editType=10"]);
    assert.equal(b.latest("clsCommunicateToVc.editType"), "10");
    assert.equal(b.latest("clsCommunicateToVc.templetData"), undefined);
  });

  test("a listener may answer from inside its own delivery", () => {
    const scope: { kovi?: { setVariable?: (n: string, v: string) => void } } = {};
    const b = bridge(scope);
    const order: string[] = [];
    b.on("a", () => {
      order.push("a");
      scope.kovi!.setVariable!("b", "1");
    });
    b.on("b", () => void order.push("b"));
    b.deliver("a", "");
    assert.deepEqual(order, ["a", "b"]);
  });
});

describe("command messages", () => {
  test("the maker's forms are read, including unescaped values and raw payloads", () => {
    const cases: [string, string, string, string][] = [
      // text, name, picturePath, payload
      [
        '<command><name>addPicturePanePic</name><params><param name="picturePath" value="pictureLib\\a.jpg" /></params></command>',
        "addPicturePanePic",
        "pictureLib\\a.jpg",
        "",
      ],
      [
        '<command><name> addPicturePanePic </name><params><param name="picturePath" value="pictureLib\\Tom & Jerry.jpg" /></params></command>',
        "addPicturePanePic",
        "pictureLib\\Tom & Jerry.jpg",
        "",
      ],
      [
        '<command><name>onInitTempletData</name><params><param name="picturePath" value="p.jpg" /><param name="flashPath" value="pageTemplets\\t.xml" /><templetData><templateIxportData><elements/></templateIxportData></templetData></params></command>',
        "onInitTempletData",
        "p.jpg",
        "<templateIxportData><elements/></templateIxportData>",
      ],
      [
        '<command><name>onInitTempletData</name><params><param name="picturePath" value="" /><templetData><![CDATA[<t a="1"/>]]></templetData></params></command>',
        "onInitTempletData",
        "",
        '<t a="1"/>',
      ],
      ["/<command><name>x</name></command>", "x", "", ""],
      ["<<<", "", "", ""],
      ["", "", "", ""],
    ];
    for (const [text, name, pic, payload] of cases) {
      const m = parseCommandMessage(text);
      assert.equal(m.name, name, text);
      assert.equal(paramValue(m, "picturePath"), pic, text);
      assert.equal(m.groups[0]?.templetData ?? "", payload, text);
    }
  });

  test("bare ampersands are escaped outside CDATA only", () => {
    const cases: [string, string][] = [
      ['<p value="Tom & Jerry"/>', '<p value="Tom &amp; Jerry"/>'],
      ["<p>&amp; &lt; &#38; &#x26; &x</p>", "<p>&amp; &lt; &#38; &#x26; &amp;x</p>"],
      ["<t><![CDATA[a & b &amp;]]> & </t>", "<t><![CDATA[a & b &amp;]]> &amp; </t>"],
      ['<?xml version="1.0"?><v><?xml version="1.0" encoding="utf-8"?><t/></v>', '<?xml version="1.0"?><v><t/></v>'],
    ];
    for (const [text, fixed] of cases) assert.equal(repairMessage(text), fixed, text);
  });

  test("the template result carries its data in value, even with a declaration inside", () => {
    const m = parseCommandMessage(
      '<command><name>onAddTempletData</name><value><templateIxportData name="a"><elements/></templateIxportData></value></command>',
    );
    assert.equal(m.value, '<templateIxportData name="a"><elements/></templateIxportData>');
    const d = parseCommandMessage('<command><name>onAddTempletData</name><value><?xml version="1.0" encoding="utf-8"?>\n<t a="x & y"/></value></command>');
    assert.equal(d.value, '\n<t a="x &amp; y"/>');
  });

  test("the last param of a name wins; a message built here reads back the same", () => {
    const text = buildCommandMessage(
      "onEditPageTemplet",
      [
        { name: "picturePath", value: "old" },
        { name: "picturePath", value: 'a "b" & <c>' },
        { name: "flashPath", value: "pageTemplets\\x.xml" },
      ],
      "<t>]]></t>",
    );
    const m = parseCommandMessage(text);
    assert.equal(m.name, "onEditPageTemplet");
    assert.equal(paramValue(m, "picturePath"), 'a "b" & <c>');
    assert.equal(m.groups[0].templetData, "<t>]]></t>");
  });
});

describe("resource addresses", () => {
  test("library paths, published locations", () => {
    const cases: [string, string, string][] = [
      ["pictureLib\\a b.jpg", "pictureLib/a%20b.jpg", "pictureLib/a%20b.jpg"],
      ["pictureLib\\#1?.jpg", "pictureLib/%231%3F.jpg", "pictureLib/%231%3F.jpg"],
      ["http://videos\\v.flv", "http%3A//videos/v.flv", "@abs/http%3A%2F%2Fvideos%5Cv.flv"],
      ["", "", ""],
    ];
    for (const [path, lib, player] of cases) {
      assert.equal(libraryUrl(path), lib, path);
      assert.equal(playerUrl(path), player, path);
    }
    assert.equal(unpublishedName("http://videos\\v.flv"), "videos\\v.flv");
    assert.equal(unpublishedName("videos\\v.flv"), "videos\\v.flv");
  });
});
