import { test, describe } from "node:test";
import assert from "node:assert/strict";
import { run } from "../src/edit/action";
import { editCatalogue, setDirection, setMagazineTitle, setPageTitle } from "../src/edit/actions/magazineSettings";
import { parseMagazine } from "../src/shared/description";
import { makeEditor, settle } from "./editHarness";

const SOURCE = `<magazine version="1" title="Old">
  <coverPage letfBg="" rightBg="" musicBg=""/>
  <pages><page letfBg="" rightBg="" musicBg=""/><page letfBg="" rightBg="" musicBg="" title="Two"/></pages>
  <backCover letfBg="" rightBg="" musicBg=""/>
  <catalogue><item title="first" page="0" colour="red"/><item title="second" page="1"/></catalogue>
</magazine>`;

async function opened() {
  const ed = makeEditor({ "koviInfo.xml": SOURCE });
  ed.set("operateType", "onFileOpen");
  await settle();
  return ed;
}

function saved(ed: ReturnType<typeof makeEditor>) {
  ed.set("priviewType", "saveKovi");
  return parseMagazine(ed.sent.at(-1)!.argument);
}

describe("magazine settings", () => {
  test("title, direction and page titles are written where the players read them, each an undoable step", async () => {
    const ed = await opened();
    run(ed.ctx, setMagazineTitle, "港口小镇");
    run(ed.ctx, setDirection, "rtl");
    ed.set("currentPage", "0");
    run(ed.ctx, setPageTitle, { title: "故事" });
    run(ed.ctx, setPageTitle, { title: "封面", page: "coverPage" });
    const m = saved(ed);
    assert.deepEqual([m.title, m.direction, m.cover!.title, m.pages.map((p) => p.title)], ["港口小镇", "rtl", "封面", ["故事", "Two"]]);
    assert.equal(ed.store.view.page, 0);
    for (let i = 0; i < 4; i++) ed.set("operateType", "onWithdraw");
    const back = saved(ed);
    assert.deepEqual([back.title, back.direction, back.cover!.title, back.pages.map((p) => p.title)], ["Old", "ltr", "", ["", "Two"]]);
    assert.equal(ed.store.history.canUndo, false, "the same value again made no step");
  });

  test("table of contents: entries added, changed, moved and removed; what the movie does not know of an entry is kept", async () => {
    const ed = await opened();
    const steps: [Parameters<typeof editCatalogue.perform>[1], string[]][] = [
      [{ kind: "add", title: "back", page: "backCover" }, ["first>0", "second>1", "back>backCover"]],
      [{ kind: "change", index: 1, title: "二", page: "coverPage" }, ["first>0", "二>coverPage", "back>backCover"]],
      [{ kind: "move", index: 0, by: 1 }, ["二>coverPage", "first>0", "back>backCover"]],
      [{ kind: "move", index: 2, by: 1 }, ["二>coverPage", "first>0", "back>backCover"]],
      [{ kind: "remove", index: 0 }, ["first>0", "back>backCover"]],
      [{ kind: "change", index: 5, title: "none" }, ["first>0", "back>backCover"]],
    ];
    for (const [change, expected] of steps) {
      run(ed.ctx, editCatalogue, change);
      const m = saved(ed);
      assert.deepEqual(
        m.catalogue.map((c) => `${c.title}>${c.page}`),
        expected,
        JSON.stringify(change),
      );
    }
    assert.match(ed.sent.at(-1)!.argument, /<item title="first" page="0" colour="red"\/>/);
    // Four changes, two that changed nothing.
    let undone = 0;
    while (ed.store.history.canUndo) {
      ed.set("operateType", "onWithdraw");
      undone += 1;
    }
    assert.equal(undone, 4);
    assert.deepEqual(
      saved(ed).catalogue.map((c) => `${c.title}>${c.page}`),
      ["first>0", "second>1"],
    );
  });

  test("a magazine without a table of contents gets one with its first entry, and none again when emptied", () => {
    const ed = makeEditor();
    ed.set("currentPage", "addOne");
    run(ed.ctx, editCatalogue, { kind: "add", title: "起", page: "0" });
    assert.match(
      saved(ed)
        .raw.children.map((c) => (c.kind === "element" ? c.name : ""))
        .join(","),
      /catalogue/,
    );
    run(ed.ctx, editCatalogue, { kind: "remove", index: 0 });
    saved(ed);
    assert.doesNotMatch(ed.sent.at(-1)!.argument, /catalogue/);
  });
});
