import "./inChinese";
import { test, describe } from "node:test";
import assert from "node:assert/strict";
import { run } from "../src/edit/action";
import { transform } from "../src/edit/actions/transform";
import { nudge } from "../src/edit/actions/nudge";
import { deleteSelection } from "../src/edit/actions/deleteSelection";
import { duplicate } from "../src/edit/actions/duplicate";
import { paste } from "../src/edit/actions/paste";
import { copySelection } from "../src/edit/actions/copySelection";
import { reorderList } from "../src/edit/actions/reorder";
import { changeElements } from "../src/edit/actions/changeElements";
import { handleKey } from "../src/edit/keyboard";
import { setPageColour } from "../src/edit/actions/setPageColour";
import { answer, makeEditor } from "./editHarness";

function withPictures(n: number) {
  const ed = makeEditor();
  ed.set("currentPage", "addOne");
  for (let i = 0; i < n; i++) ed.set("addFile", answer("addPicturePanePic", `pictureLib\\${i}.jpg`));
  ed.store.history.clear();
  return ed;
}

const key = (k: string, mods: Partial<{ ctrlKey: boolean; shiftKey: boolean }> = {}) => ({
  key: k,
  ctrlKey: false,
  metaKey: false,
  shiftKey: false,
  altKey: false,
  ...mods,
});

describe("undo and redo", () => {
  test("a drag is one step however many frames it has; undo goes back to where it started, redo to where it ended", () => {
    const ed = withPictures(1);
    const e = ed.store.currentPage().elements[0]!;
    for (let i = 1; i <= 30; i++)
      run(ed.ctx, transform, { boxes: { [e.key]: { x: e.x + i, y: e.y, width: e.width, height: e.height, rotation: 0 } }, gesture: "drag-1" });
    ed.store.endMerge();
    run(ed.ctx, transform, { boxes: { [e.key]: { x: 0, y: 0, width: e.width, height: e.height, rotation: 0 } }, gesture: "drag-2" });
    ed.set("operateType", "onWithdraw");
    assert.equal(ed.store.currentPage().elements[0]!.x, e.x + 30);
    ed.set("operateType", "onWithdraw");
    assert.equal(ed.store.currentPage().elements[0]!.x, e.x);
    assert.equal(ed.store.history.canUndo, false);
    ed.set("operateType", "onWithdraw"); // nothing left: nothing happens
    assert.ok(handleKey(ed.ctx, key("Z", { ctrlKey: true, shiftKey: true }), 1));
    assert.equal(ed.store.currentPage().elements[0]!.x, e.x + 30);
    assert.ok(handleKey(ed.ctx, key("y", { ctrlKey: true }), 1));
    assert.equal(ed.store.currentPage().elements[0]!.x, 0);
  });

  test("a new step after an undo drops the redo; undo shows the page and selection of the step", () => {
    const ed = withPictures(2);
    const [a] = ed.store.currentPage().elements;
    ed.store.setView({ selection: [a!.key] });
    run(ed.ctx, deleteSelection, undefined);
    ed.set("currentPage", "coverPage");
    ed.set("operateType", "onWithdraw");
    assert.equal(ed.store.view.page, 0);
    assert.deepEqual(ed.store.view.selection, [a!.key]);
    ed.store.setView({ selection: [a!.key] });
    run(ed.ctx, nudge, { dx: 1, dy: 0 });
    assert.equal(ed.store.history.canRedo, false);
  });

  test("a run of nudges on one selection is one step; keys nudge by 1, with Shift by 10", () => {
    const ed = withPictures(1);
    const e = ed.store.currentPage().elements[0]!;
    ed.store.setView({ selection: [e.key] });
    handleKey(ed.ctx, key("ArrowRight"), 1);
    handleKey(ed.ctx, key("ArrowRight", { shiftKey: true }), 1);
    handleKey(ed.ctx, key("ArrowUp"), 1);
    const moved = ed.store.currentPage().elements[0]!;
    assert.deepEqual([moved.x - e.x, moved.y - e.y], [11, -1]);
    ed.store.undo();
    assert.equal(ed.store.currentPage().elements[0]!.x, e.x);
  });

  test("undoing a text typed in place takes the whole run back at once", () => {
    const ed = withPictures(1);
    const e = ed.store.currentPage().elements[0]!;
    for (const content of ["H", "He", "Hel", "Hello"]) {
      run(ed.ctx, changeElements, { label: "编辑文字", keys: [e.key], change: (x) => ({ text: { ...x.text, content } }), mergeKey: `text:${e.key}` });
    }
    assert.equal(ed.store.currentPage().elements[0]!.text.content, "Hello");
    ed.store.undo();
    assert.equal(ed.store.currentPage().elements[0]!.text.content, "");
  });
});

describe("page colour", () => {
  test("picking a colour is one step however many the picker reports; only #rrggbb is taken", () => {
    const ed = withPictures(0);
    for (const colour of ["#102030", "#405060", "#708090", "red"]) run(ed.ctx, setPageColour, { colour });
    assert.equal(ed.store.currentPage().bgColor, "#708090");
    ed.store.undo();
    assert.equal(ed.store.currentPage().bgColor, "#ffffff");
  });
});

describe("clipboard and order", () => {
  test("paste and duplicate make new elements (own key and id) beside the originals, selected; on another page too", () => {
    const ed = withPictures(1);
    const e = ed.store.currentPage().elements[0]!;
    ed.store.setView({ selection: [e.key] });
    run(ed.ctx, duplicate, undefined);
    const [, copy] = ed.store.currentPage().elements;
    assert.notEqual(copy!.key, e.key);
    assert.notEqual(copy!.id, e.id);
    assert.deepEqual([copy!.x - e.x, copy!.y - e.y, copy!.name], [16, 16, e.name]);
    assert.deepEqual(ed.store.view.selection, [copy!.key]);
    run(ed.ctx, copySelection, undefined);
    ed.set("currentPage", "coverPage");
    run(ed.ctx, paste, undefined);
    const pasted = ed.store.currentPage().elements[0]!;
    assert.deepEqual([pasted.x, pasted.y], [copy!.x, copy!.y], "nothing to avoid on an empty page");
  });

  test("z-order moves keep the relative order of what moves", () => {
    const list = ["a", "b", "c", "d", "e"].map((k) => ({ key: k })) as never[];
    const cases: [string[], "front" | "forward" | "backward" | "back", string][] = [
      [["b", "d"], "front", "acebd"],
      [["b", "d"], "back", "bdace"],
      [["b", "d"], "forward", "acbed"],
      [["b", "d"], "backward", "badce"],
      [["e"], "forward", "abcde"],
      [["a"], "backward", "abcde"],
    ];
    for (const [sel, move, expected] of cases) {
      const out = reorderList(list, new Set(sel), move)
        .map((e: { key: string }) => e.key)
        .join("");
      assert.equal(out, expected, `${sel} ${move}`);
    }
  });
});
