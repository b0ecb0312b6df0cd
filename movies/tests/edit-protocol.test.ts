import { test, describe } from "node:test";
import assert from "node:assert/strict";
import { paramValue } from "../src/shared/command";
import { newMagazine, newElement, parseMagazine, serializeMagazine } from "../src/shared/description";
import { serializeTemplate, newTemplate, newSlot } from "../src/shared/templet";
import { fromMagazine } from "../src/edit/model";
import { answer, makeEditor, settle, twoParams } from "./editHarness";

describe("description requests", () => {
  test("each priviewType is answered by its FSCommand with the description; the template editor's values are not ours", () => {
    const ed = makeEditor();
    ed.set("currentPage", "addOne");
    ed.set("addFile", answer("addPicturePanePic", "pictureLib\\a.jpg"));
    const table: [string, string, number][] = [
      ["priviewAll", "onPriviewAll", 1],
      ["currentPage", "onPriviewCurrentPage", 1],
      ["releaseKovi", "onReleaseKovi", 1],
      ["saveKovi", "onSaveKovi", 1],
      ["getCoverPage", "onGetCoverPage", 1],
      ["importPdf", "onImportPdf", 1],
      ["exportWeb", "onExportWeb", 1],
      ["priview", "", 0],
      ["onTempletOk", "", 0],
    ];
    for (const [request, command, count] of table) {
      ed.sent.length = 0;
      ed.set("priviewType", request);
      assert.equal(ed.sent.length, count, request);
      if (!count) continue;
      assert.equal(ed.sent[0]!.command, command);
      const m = parseMagazine(ed.sent[0]!.argument);
      assert.equal(m.pages.length, 1, request);
      assert.equal(m.pages[0]!.elements[0]!.name, "pictureLib\\a.jpg", request);
    }
  });

  test("the page preview carries the page shown, the whole-magazine answers every page", () => {
    const ed = makeEditor();
    ed.set("currentPage", "addOne");
    ed.set("currentPage", "addOne");
    ed.set("addFile", answer("addPicturePanePic", "pictureLib\\second.jpg"));
    ed.set("currentPage", "coverPage");
    ed.set("addFile", answer("addPicturePanePic", "pictureLib\\cover.jpg"));
    ed.set("currentPage", "1");
    ed.sent.length = 0;
    ed.set("priviewType", "currentPage");
    ed.set("priviewType", "priviewAll");
    const page = parseMagazine(ed.sent[0]!.argument);
    assert.equal(page.cover, null);
    assert.deepEqual(
      page.pages.map((p) => p.elements.map((e) => e.name)),
      [["pictureLib\\second.jpg"]],
    );
    const all = parseMagazine(ed.sent[1]!.argument);
    assert.equal(all.pages.length, 2);
    assert.equal(all.cover!.elements[0]!.name, "pictureLib\\cover.jpg");
  });
});

describe("pages", () => {
  test("currentPage values move through the magazine as the maker's page list does", () => {
    const ed = makeEditor();
    ed.set("currentPage", "addOne");
    ed.set("currentPage", "addOne");
    assert.equal(ed.store.view.page, 1);
    assert.equal(ed.store.doc.pages.length, 2);
    const steps: [string, string | number][] = [
      ["coverPage", "coverPage"],
      ["0", 0],
      ["backCover", "backCover"],
      ["1", 1],
      ["7", 1],
      ["x", 1],
    ];
    for (const [value, where] of steps) {
      ed.set("currentPage", value);
      assert.equal(ed.store.view.page, where, value);
    }
  });

  test("subOne removes an empty page at once; the page at its place, or the back cover, is shown", () => {
    const ed = makeEditor();
    for (let i = 0; i < 3; i++) ed.set("currentPage", "addOne");
    const keys = ed.store.doc.pages.map((p) => p.key);
    ed.set("currentPage", "1");
    ed.set("currentPage", "subOne");
    assert.deepEqual(
      ed.store.doc.pages.map((p) => p.key),
      [keys[0], keys[2]],
    );
    assert.equal(ed.store.view.page, 1);
    ed.set("currentPage", "subOne");
    assert.equal(ed.store.view.page, "backCover");
    assert.equal(ed.sent.length, 0);
  });

  test("subOne on a page with content asks first, the maker's list given its page back: Yes removes it, anything else keeps it", () => {
    const ed = makeEditor();
    ed.set("currentPage", "addOne");
    ed.set("currentPage", "addOne");
    ed.set("addFile", answer("addPicturePanePic", "pictureLib\\a.jpg"));
    ed.set("currentPage", "subOne");
    assert.equal(ed.sent.at(-1)!.command, "onMessageDecide");
    assert.equal(ed.store.doc.pages.length, 2, "nothing removed before the answer");
    ed.set("MessageDecideReturn", "yes");
    assert.equal(ed.store.doc.pages.length, 1);
    // A late "yes" after the question was closed does nothing.
    ed.set("MessageDecideReturn", "yes");
    assert.equal(ed.store.doc.pages.length, 1);

    // A conversion that finishes while the question is open does not answer it.
    ed.set("currentPage", "addOne");
    ed.set("addFile", answer("addPicturePanePic", "pictureLib\\b.jpg"));
    ed.sent.length = 0;
    ed.set("currentPage", "subOne");
    // The maker took the label off on "subOne": its list has the page again while it is asked.
    const resync = ed.messages().find((m) => m.name === "onOpenFileFinish");
    assert.ok(resync, "the maker's page list is rebuilt");
    assert.equal(paramValue(resync!, "pageCount"), "2");
    assert.equal(ed.sent.at(-1)!.command, "onMessageDecide");
    ed.set("addFile", twoParams("onVideoPanelAddVideo", ["picturePath", "videos\\v.jpg"], ["videoPath", "videos\\v.flv"]));
    assert.equal(ed.questions.pending, true);
    ed.set("editType", "2"); // No: the maker sends nothing, and goes on
    assert.equal(ed.store.doc.pages.length, 2);
    ed.set("MessageDecideReturn", "yes");
    assert.equal(ed.store.doc.pages.length, 2, "a yes for a question taken as No is ignored");
  });
});

describe("opening and new", () => {
  const saved = (() => {
    const m = newMagazine(3);
    m.pages[2]!.elements.push(newElement("picture", { x: 1, y: 2, width: 3, height: 4 }, "pictureLib\\p.jpg"));
    return serializeMagazine(m);
  })();

  test("onFileOpen reads koviInfo.xml, shows its cover and answers with the page count; undo cannot go back past it", async () => {
    const ed = makeEditor({ "koviInfo.xml": saved });
    ed.set("currentPage", "addOne");
    ed.set("operateType", "onFileOpen");
    await settle();
    assert.equal(ed.store.doc.pages.length, 3);
    assert.equal(ed.store.view.page, "coverPage");
    const done = ed.messages().filter((m) => m.name === "onOpenFileFinish");
    assert.equal(done.length, 1);
    assert.equal(paramValue(done[0]!, "pageCount"), "3");
    ed.set("operateType", "onWithdraw");
    assert.equal(ed.store.doc.pages.length, 3);
  });

  const broken: [string, Record<string, string>][] = [
    ["missing", {}],
    ["not XML", { "koviInfo.xml": "<magazine><pages>" }],
  ];
  for (const [name, files] of broken) {
    test(`a description that is ${name} keeps the work on screen, tells the author and still answers`, async () => {
      const ed = makeEditor(files);
      ed.set("currentPage", "addOne");
      ed.set("addFile", answer("addPicturePanePic", "pictureLib\\keep.jpg"));
      ed.set("operateType", "onFileOpen");
      await settle();
      assert.equal(ed.store.doc.pages[0]!.elements[0]!.name, "pictureLib\\keep.jpg");
      assert.ok(ed.sent.some((s) => s.command === "onMessageTip"));
      assert.equal(
        paramValue(
          ed.messages().find((m) => m.name === "onOpenFileFinish")!,
          "pageCount",
        ),
        "1",
      );
    });
  }

  test("onNewFile clears the magazine and its history; an open still being read when New came is dropped", async () => {
    const ed = makeEditor({ "koviInfo.xml": saved });
    ed.set("currentPage", "addOne");
    ed.set("operateType", "onFileOpen");
    ed.set("operateType", "onNewFile");
    await settle();
    assert.equal(ed.store.doc.pages.length, 0);
    assert.equal(ed.store.history.canUndo, false);
    assert.equal(ed.messages().filter((m) => m.name === "onOpenFileFinish").length, 0);
  });
});

describe("import answers", () => {
  test("each request raises its command message", () => {
    const ed = makeEditor();
    const kinds = ["picture", "flash", "video", "music", "buttonPicture", "textColor"] as const;
    for (const k of kinds) ed.imports.request(k);
    assert.deepEqual(
      ed.messages().map((m) => m.name),
      ["onPicturePanelAddPic", "onFlashPanelAddFlash", "onVideoPanelAddVideo", "onMusicPanelAddMusic", "onButtonPanelAddPic", "onGetTextColor"],
    );
  });

  test("every answer places its kind of element, with the files it names, selected on the page shown", () => {
    const ed = makeEditor();
    const answers: [string, string, (e: ReturnType<typeof ed.store.currentPage>["elements"][number]) => unknown, unknown][] = [
      [answer("addPicturePanePic", "pictureLib\\a&b.jpg"), "picture", (e) => e.name, "pictureLib\\a&b.jpg"],
      [
        twoParams("oFlashPanelAddFlash", ["picturePath", "flash\\c.jpg"], ["flashPath", "flash\\c.swf"]),
        "flash",
        (e) => [e.name, e.flash.picture],
        ["flash\\c.swf", "flash\\c.jpg"],
      ],
      [
        twoParams("onVideoPanelAddVideo", ["picturePath", "videos\\v.jpg"], ["videoPath", "videos\\v.flv"]),
        "video",
        (e) => [e.name, e.video.picture, e.video.templateType],
        ["videos\\v.flv", "videos\\v.jpg", "2"],
      ],
      [answer("onMusicPanelAddMusic", "audios\\Song.MP3"), "audio", (e) => e.name, "audios\\Song.MP3"],
      [answer("onButtonPanelAddPic", "pictureLib\\go.png"), "button", (e) => [e.name, e.button.action], ["pictureLib\\go.png", "none"]],
    ];
    for (const [text, type, read, expected] of answers) {
      ed.set("addFile", text);
      const page = ed.store.currentPage();
      const last = page.elements.at(-1)!;
      assert.equal(last.type, type);
      assert.deepEqual(read(last), expected, type);
      assert.deepEqual(ed.store.view.selection, [last.key]);
    }
    // Each survives the trip through the description.
    ed.set("priviewType", "saveKovi");
    const back = parseMagazine(ed.sent.at(-1)!.argument);
    assert.deepEqual(
      back.cover!.elements.map((e) => [e.type, e.name]),
      [
        ["picture", "pictureLib\\a&b.jpg"],
        ["flash", "flash\\c.swf"],
        ["video", "videos\\v.flv"],
        ["audio", "audios\\Song.MP3"],
        ["button", "pictureLib\\go.png"],
      ],
    );
  });

  test("an answer that comes after the author moved on lands on the page that asked; a page since removed gives the page shown", () => {
    const ed = makeEditor();
    ed.set("currentPage", "addOne");
    ed.set("currentPage", "addOne");
    ed.set("currentPage", "0");
    ed.imports.request("video");
    ed.set("currentPage", "1");
    ed.set("addFile", twoParams("onVideoPanelAddVideo", ["picturePath", "videos\\v.jpg"], ["videoPath", "videos\\v.flv"]));
    assert.equal(ed.store.doc.pages[0]!.elements.length, 1);
    assert.equal(ed.store.doc.pages[1]!.elements.length, 0);
    assert.deepEqual(ed.store.view.selection, [], "nothing selected on a page not shown");
    ed.set("currentPage", "0");
    ed.store.setView({ selection: [] });
    ed.set("operateType", "onWithdraw");
    ed.imports.request("picture");
    ed.set("currentPage", "subOne"); // page 0, empty again after the undo, goes
    ed.set("addFile", answer("addPicturePanePic", "pictureLib\\late.jpg"));
    assert.equal(ed.store.currentPage().elements.at(-1)!.name, "pictureLib\\late.jpg");
  });

  test("the maker's Insert menu asks as the panel's button does: its answer lands on the page shown, not on an earlier request's", () => {
    const cases = [
      ["onInsertPicture", "onPicturePanelAddPic", answer("addPicturePanePic", "pictureLib\\menu.jpg")],
      ["onInsertFlash", "onFlashPanelAddFlash", twoParams("oFlashPanelAddFlash", ["picturePath", "flash\\c.jpg"], ["flashPath", "flash\\c.swf"])],
      ["onInsertVideo", "onVideoPanelAddVideo", twoParams("onVideoPanelAddVideo", ["picturePath", "videos\\v.jpg"], ["videoPath", "videos\\v.flv"])],
      ["onInsertMusic", "onMusicPanelAddMusic", answer("onMusicPanelAddMusic", "audios\\s.mp3")],
    ] as const;
    for (const [operation, request, reply] of cases) {
      const ed = makeEditor();
      for (let i = 0; i < 4; i++) ed.set("currentPage", "addOne");
      // The panel's own button on page 4, answered there.
      ed.set("currentPage", "3");
      const kind = { onInsertPicture: "picture", onInsertFlash: "flash", onInsertVideo: "video", onInsertMusic: "music" } as const;
      ed.imports.request(kind[operation]);
      ed.set("addFile", reply);
      assert.equal(ed.store.doc.pages[3]!.elements.length, 1, operation);
      // Then the author goes to page 1 and uses the menu.
      ed.set("currentPage", "0");
      ed.set("operateType", operation);
      assert.equal(ed.messages().at(-1)!.name, request, operation);
      ed.set("addFile", reply);
      assert.equal(ed.store.doc.pages[0]!.elements.length, 1, `${operation}: on the page shown`);
      assert.equal(ed.store.doc.pages[3]!.elements.length, 1, `${operation}: nothing more on page 4`);
    }
  });

  test("a new element never lies on the middle of one already there, nor is its middle under one", async () => {
    const adds = {
      button: () => (ed: Ed) => (ed.imports.request("buttonPicture"), ed.set("addFile", answer("onButtonPanelAddPic", "pictureLib\\go.png"))),
      sound: () => (ed: Ed) => (ed.imports.request("music"), ed.set("addFile", answer("onMusicPanelAddMusic", "audios\\s.mp3"))),
      picture: (name: string) => (ed: Ed) => (ed.imports.request("picture"), ed.set("addFile", answer("addPicturePanePic", `pictureLib\\${name}`))),
      video: () => (ed: Ed) => (
        ed.imports.request("video"),
        ed.set("addFile", twoParams("onVideoPanelAddVideo", ["videoPath", "videos\\v.flv"], ["picturePath", "videos\\v.jpg"]))
      ),
    };
    type Ed = ReturnType<typeof makeEditor>;
    const orders: [string, ((ed: Ed) => unknown)[]][] = [
      ["button, sound, two pictures", [adds.button(), adds.sound(), adds.picture("a.jpg"), adds.picture("b.jpg")]],
      // A square picture takes its own size first; a video and a button come after it.
      ["picture, video, button", [adds.picture("square.png"), adds.video(), adds.button()]],
      ["video, sound, picture, button", [adds.video(), adds.sound(), adds.picture("square.png"), adds.button()]],
    ];
    for (const [name, steps] of orders) {
      const ed = makeEditor({}, async (path) => (path.endsWith("square.png") ? { width: 600, height: 600 } : null));
      for (const step of steps) {
        step(ed);
        await new Promise((resolve) => setImmediate(resolve)); // the picture's own size is taken in
      }
      const els = ed.store.currentPage().elements;
      assert.equal(els.length, steps.length, name);
      const inside = (x: number, y: number, e: (typeof els)[number]) => x > e.x && x < e.x + e.width && y > e.y && y < e.y + e.height;
      els.forEach((later, i) => {
        const mx = later.x + later.width / 2;
        const my = later.y + later.height / 2;
        for (const earlier of els.slice(0, i)) {
          const ex = earlier.x + earlier.width / 2;
          const ey = earlier.y + earlier.height / 2;
          assert.ok(!inside(ex, ey, later), `${name}: ${later.type} covers the middle of ${earlier.type}`);
          assert.ok(!inside(mx, my, earlier), `${name}: ${later.type}'s middle is under ${earlier.type}`);
        }
        const d = ed.store.doc;
        assert.ok(
          later.x >= 0 && later.y >= 0 && later.x + later.width <= d.pageWidth && later.y + later.height <= d.pageHeight,
          `${name}: ${later.type} off the page`,
        );
      });
    }
  });

  test("what a request was for decides what its answers do", () => {
    const ed = makeEditor();
    ed.set("currentPage", "addOne");
    ed.imports.request("picture", { kind: "background", slot: "leftBg" });
    ed.set("addFile", answer("addPicturePanePic", "pictureLib\\bg.jpg"));
    ed.imports.request("music", { kind: "background", slot: "musicBg" });
    ed.set("addFile", answer("onMusicPanelAddMusic", "audios\\bgm.mp3"));
    const page = ed.store.currentPage();
    assert.deepEqual([page.leftBg, page.musicBg, page.elements.length], ["pictureLib\\bg.jpg", "audios\\bgm.mp3", 0]);

    ed.set("addFile", answer("onButtonPanelAddPic", "pictureLib\\btn.png"));
    const button = ed.store.currentPage().elements[0]!;
    ed.imports.request("music", { kind: "buttonSound", elementKey: button.key });
    ed.set("addFile", answer("onMusicPanelAddMusic", "audios\\click.mp3"));
    const [b, sound] = [ed.store.currentPage().elements.find((e) => e.key === button.key)!, ed.store.currentPage().elements.find((e) => e.type === "audio")!];
    assert.deepEqual([b.button.action, b.button.sound], ["playSound", sound.id]);
    assert.equal(sound.audio.showControl, false);
    assert.equal(sound.name, "audios\\click.mp3");

    ed.imports.request("buttonPicture", { kind: "replace", elementKey: button.key });
    ed.set("addFile", answer("onButtonPanelAddPic", "pictureLib\\btn2.png"));
    assert.equal(ed.store.currentPage().elements.find((e) => e.key === button.key)!.name, "pictureLib\\btn2.png");
  });

  test("a text colour goes to the texts selected when it was asked for, or to the next new text", () => {
    const ed = makeEditor();
    const text = newElement("text", { x: 0, y: 0, width: 10, height: 10 });
    ed.store.reset(fromMagazine({ ...newMagazine(0) }));
    const doc = ed.store.doc;
    ed.store.reset({ ...doc, cover: { ...doc.cover, elements: [{ ...text, key: "t1" }] } });
    ed.store.setView({ selection: ["t1"] });
    ed.imports.request("textColor", { kind: "color", elementKeys: ["t1"] });
    ed.store.setView({ selection: [] });
    ed.set("addFile", answer("onCharacterPanelColorChange", "0X1234ab"));
    assert.equal(ed.store.currentPage().elements[0]!.text.color, "#1234ab");
    ed.imports.request("textColor", { kind: "color", elementKeys: [] });
    ed.set("addFile", answer("onCharacterPanelColorChange", "0Xff0000"));
    assert.equal(ed.imports.nextTextColor, "#ff0000");
    assert.equal(ed.store.currentPage().elements[0]!.text.color, "#1234ab");
  });

  test("a chosen page template fills the page at once, is sent to the template editor, and takes the editor's result", () => {
    const ed = makeEditor();
    ed.set("currentPage", "addOne");
    ed.imports.request("picture", { kind: "background", slot: "leftBg" });
    ed.set("addFile", answer("addPicturePanePic", "pictureLib\\bg.jpg"));
    const t = newTemplate("fullBleed", "Full", 400, 560);
    t.slots.push(newSlot(1, "pic", "Picture", { x: 0, y: 0, width: 400, height: 560 }));
    ed.imports.useTemplate("pageTemplets\\fullBleed.xml", t);
    const el = ed.store.currentPage().elements[0]!;
    assert.deepEqual([el.type, el.name, el.width, el.height, el.template!.slots.length], ["pageTemplet", "pageTemplets\\fullBleed.xml", 400, 560, 1]);
    const request = ed.messages().at(-1)!;
    assert.equal(request.name, "onEditPageTemplet");
    assert.deepEqual([paramValue(request, "flashPath"), paramValue(request, "picturePath")], ["pageTemplets\\fullBleed.xml", "pictureLib\\bg.jpg"]);
    assert.match(request.groups[0]!.templetData, /metadataIdentifier="pic"/);

    // The maker puts the result in raw, unescaped; it fills the element in one more step.
    t.slots[0]!.picture.picPath = "pictureLib\\slot.jpg";
    ed.set("addFile", `<command><name>onAddTempletData</name><value>${serializeTemplate(t)}</value></command>`);
    assert.equal(ed.store.currentPage().elements[0]!.template!.slots[0]!.picture.picPath, "pictureLib\\slot.jpg");
    ed.set("operateType", "onWithdraw");
    assert.equal(ed.store.currentPage().elements[0]!.template!.slots[0]!.picture.picPath, "");
    ed.set("operateType", "onWithdraw");
    assert.equal(ed.store.currentPage().elements.length, 0);
    ed.store.redo();

    // Another template on the same page takes the place of the first; data that is no template changes nothing.
    ed.imports.useTemplate("pageTemplets\\other.xml", newTemplate("other", "Other"));
    assert.deepEqual(
      ed.store.currentPage().elements.map((e) => e.name),
      ["pageTemplets\\other.xml"],
    );
    const before = ed.store.doc;
    ed.set("addFile", "<command><name>onAddTempletData</name><value><nothing/></value></command>");
    assert.equal(ed.store.doc, before);
  });

  test("answers the movie cannot use change nothing", () => {
    const ed = makeEditor();
    const before = ed.store.doc;
    for (const text of [
      "",
      "not xml",
      "<command><name>somethingElse</name></command>",
      answer("addPicturePanePic", ""),
      answer("onCharacterPanelColorChange", "red"),
      "<command><name>onAddTempletData</name><value><x/></value></command>", // no template request
    ])
      ed.set("addFile", text);
    assert.equal(ed.store.doc, before);
  });

  test("a picture takes its natural size once known, unless the author touched it first", async () => {
    let release: (v: { width: number; height: number }) => void = () => {};
    const ed = makeEditor({}, () => new Promise((r) => (release = r)));
    ed.set("addFile", answer("addPicturePanePic", "pictureLib\\wide.jpg"));
    release({ width: 1200, height: 600 });
    await settle();
    const e = ed.store.currentPage().elements[0]!;
    assert.deepEqual([e.width, e.height], [240, 120]);
    ed.set("operateType", "onWithdraw");
    assert.equal(ed.store.currentPage().elements.length, 0, "placing and sizing are one step");

    ed.set("addFile", answer("addPicturePanePic", "pictureLib\\tall.jpg"));
    ed.store.setView({ selection: [] });
    const placed = ed.store.currentPage().elements[0]!;
    ed.store.commit("move", { ...ed.store.doc, cover: { ...ed.store.doc.cover, elements: [{ ...placed, x: 5 }] } });
    release({ width: 100, height: 1000 });
    await settle();
    assert.equal(ed.store.currentPage().elements[0]!.width, 240);
  });
});
