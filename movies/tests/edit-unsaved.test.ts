import { test, describe } from "node:test";
import assert from "node:assert/strict";
import { UnsavedWork } from "../src/edit/unsaved";
import { describeMagazine } from "../src/edit/describe";
import { paramValue } from "../src/shared/command";
import { parseMagazine } from "../src/shared/description";
import { answer, makeEditor, settle } from "./editHarness";

/** An editor whose unsaved-work reports are recorded, with a clock the test moves by hand. */
function makeWatched(files: Record<string, string> = {}) {
  const ed = makeEditor(files);
  const timers: { run: () => void; ms: number }[] = [];
  const unsaved = new UnsavedWork(ed.store, (command, argument) => void ed.sent.push({ command, argument }), describeMagazine, {
    set: (run, ms) => timers.push({ run, ms }) - 1,
    clear: (t) => void (timers[t as number] = { run: () => {}, ms: -1 }),
  });
  const states = () => ed.sent.filter((s) => s.command === "onModifiedChange").map((s) => s.argument);
  const copies = () => ed.sent.filter((s) => s.command === "onRecoveryCopy").map((s) => parseMagazine(s.argument));
  const elapse = () => {
    const due = timers.splice(0);
    for (const t of due) t.run();
  };
  return { ...ed, unsaved, timers, states, copies, elapse };
}

describe("unsaved work", () => {
  test("a change is reported once, a save that finished clears it, undo back to the saved magazine clears it too", () => {
    const ed = makeWatched();
    assert.deepEqual(ed.states(), ["false"]);
    ed.set("currentPage", "addOne");
    ed.set("currentPage", "addOne");
    assert.deepEqual(ed.states(), ["false", "true"]);
    ed.set("priviewType", "saveKovi");
    // Until the maker says the file is written, the work is unsaved.
    assert.deepEqual(ed.states(), ["false", "true"]);
    ed.set("operateType", "onSaved");
    assert.deepEqual(ed.states(), ["false", "true", "false"]);
    ed.set("currentPage", "addOne");
    ed.set("operateType", "onWithdraw");
    assert.deepEqual(ed.states(), ["false", "true", "false", "true", "false"]);
  });

  test("a change made after the description was handed out stays unsaved when the save finishes, and the maker hears so", () => {
    const ed = makeWatched();
    ed.set("currentPage", "addOne");
    ed.set("priviewType", "saveKovi");
    ed.set("currentPage", "addOne");
    ed.sent.length = 0;
    ed.set("operateType", "onSaved");
    assert.deepEqual(ed.states(), ["true"]);
    assert.equal(ed.store.modified, true);
  });

  test("a save confirmation with no save asked for changes nothing", () => {
    const ed = makeWatched();
    ed.set("currentPage", "addOne");
    ed.set("operateType", "onSaved");
    assert.equal(ed.store.modified, true);
  });

  test("a copy is handed over once the delay passes and at once on a page switch, never for an unchanged magazine", () => {
    const ed = makeWatched();
    ed.set("currentPage", "addOne"); // a change that also shows another page
    assert.equal(ed.copies().length, 1);
    ed.set("addFile", answer("addPicturePanePic", "pictureLib\\a.jpg"));
    ed.set("addFile", answer("addPicturePanePic", "pictureLib\\b.jpg"));
    assert.equal(ed.copies().length, 1);
    assert.equal(ed.timers.length, 1, "one timer for a run of changes");
    assert.equal(ed.timers[0]!.ms, 60_000);
    ed.elapse();
    assert.equal(ed.copies().length, 2);
    assert.deepEqual(
      ed.copies()[1]!.pages[0]!.elements.map((e) => e.name),
      ["pictureLib\\a.jpg", "pictureLib\\b.jpg"],
    );
    ed.set("currentPage", "coverPage");
    assert.equal(ed.copies().length, 2, "a page switch with nothing new copies nothing");
    ed.set("addFile", answer("addPicturePanePic", "pictureLib\\cover.jpg"));
    ed.set("currentPage", "0");
    assert.equal(ed.copies().length, 3);
    assert.equal(ed.copies()[2]!.cover!.elements[0]!.name, "pictureLib\\cover.jpg");
    ed.elapse();
    assert.equal(ed.copies().length, 3, "the timer of a change already copied hands over nothing");
  });

  test("pages read in over a magazine being worked on (a PDF's) are one step: undo brings back the saved magazine", async () => {
    const imported = makeEditor();
    for (let i = 0; i < 3; i++) imported.set("currentPage", "addOne");
    const ed = makeWatched({ "koviInfo.xml": describeMagazine(imported.store.doc) });
    ed.set("currentPage", "addOne");
    ed.set("priviewType", "saveKovi");
    ed.set("operateType", "onSaved");
    ed.set("operateType", "onRecoverOpen");
    await settle();
    assert.equal(ed.store.doc.pages.length, 3);
    assert.equal(ed.store.modified, true);
    ed.set("operateType", "onWithdraw");
    assert.equal(ed.store.doc.pages.length, 1, "the import is undone");
    assert.equal(ed.store.modified, false, "back to the saved magazine");
    const counts = ed.messages().filter((m) => m.name === "onOpenFileFinish");
    assert.equal(paramValue(counts.at(-1)!, "pageCount"), "1", "the maker's page list follows the undo");
  });

  test("a recovered magazine is unsaved from the start; a new one is not", async () => {
    const ed = makeWatched({ "koviInfo.xml": describeMagazine(makeEditor().store.doc) });
    ed.set("operateType", "onRecoverOpen");
    await settle();
    assert.equal(ed.store.modified, true);
    assert.deepEqual(ed.states(), ["false", "true"]);
    assert.equal(ed.copies().length, 1, "the maker holds a copy of the recovered magazine at once");
    ed.set("operateType", "onNewFile");
    assert.equal(ed.store.modified, false);
    assert.deepEqual(ed.states(), ["false", "true", "false"]);
  });
});
