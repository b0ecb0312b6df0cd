import { test, describe } from "node:test";
import assert from "node:assert/strict";
import { EditTypes } from "../src/edit/editTypes";
import { answer, makeEditor, twoParams } from "./editHarness";

/** An editor wired as the movie is: the maker's requests pass through the edit-type keeper. */
function makeKept() {
  const ed = makeEditor();
  const types = new EditTypes(ed.store, (command, argument) => void ed.sent.push({ command, argument }));
  const set = (name: string, value: string) => {
    const full = `clsCommunicateToVc.${name}`;
    types.fromHost(full, () => ed.protocol.handle(full, value));
  };
  const reported = () => ed.sent.filter((s) => s.command === "onEditTypeChange").map((s) => s.argument);
  return { ...ed, set, reported };
}

describe("edit type", () => {
  test("the movie's own panel changes are raised once each; the maker's are not echoed", () => {
    const ed = makeKept();
    ed.store.setView({ editType: 7 }); // the rail
    ed.store.setView({ editType: 7 });
    ed.store.setView({ zoom: 2 });
    assert.deepEqual(ed.reported(), ["7"]);
    ed.set("editType", "13");
    assert.equal(ed.store.view.editType, 13);
    assert.deepEqual(ed.reported(), ["7"]);
    // Back on the rail to what the maker set last: the maker already shows it.
    ed.store.setView({ editType: 13 });
    ed.store.setView({ editType: 10 }); // a text edited in place
    assert.deepEqual(ed.reported(), ["7", "10"]);
  });

  test("a single selected element opens its panel and the maker hears of it, except in the panels for any element", () => {
    const ed = makeKept();
    ed.set("currentPage", "addOne");
    ed.set("addFile", answer("addPicturePanePic", "pictureLib\\a.jpg"));
    ed.set("addFile", twoParams("onVideoPanelAddVideo", ["videoPath", "videos\\v.flv"], ["picturePath", ""]));
    const [picture, video] = ed.store.currentPage().elements;
    ed.store.setView({ editType: 2, selection: [] });
    ed.sent.length = 0;
    const cases: [string[], number, string[]][] = [
      [[picture!.key], 2, []], // already the picture panel
      [[video!.key], 7, ["7"]],
      [[picture!.key, video!.key], 7, ["7"]], // two elements: the panel stays
      [[picture!.key], 2, ["7", "2"]],
    ];
    for (const [selection, type, reported] of cases) {
      ed.store.setView({ selection });
      assert.equal(ed.store.view.editType, type, selection.join(","));
      assert.deepEqual(ed.reported(), reported, selection.join(","));
    }
    for (const anyElement of [6, 11]) {
      ed.set("editType", String(anyElement));
      ed.store.setView({ selection: [video!.key] });
      ed.store.setView({ selection: [picture!.key] });
      assert.equal(ed.store.view.editType, anyElement);
    }
    assert.deepEqual(ed.reported(), ["7", "2"]);
  });
});
