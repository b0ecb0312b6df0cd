import { test } from "node:test";
import assert from "node:assert/strict";
import { run } from "../src/edit/action";
import { addPage } from "../src/edit/actions/addPage";
import { catalogueEntryFor, editCatalogue } from "../src/edit/actions/magazineSettings";
import type { PageRef } from "../src/edit/model";
import { setLanguage, type Language } from "../src/shared/i18n";
import { parseMagazine } from "../src/shared/description";
import { makeEditor, settle } from "./editHarness";

const SOURCE = `<magazine version="1" title="Old">
  <coverPage letfBg="" rightBg="" musicBg=""/>
  <pages><page letfBg="" rightBg="" musicBg=""/><page letfBg="" rightBg="" musicBg="" title="Two"/></pages>
  <backCover letfBg="" rightBg="" musicBg=""/>
</magazine>`;

// The same steps in the maker's two languages: what it saves and what it asks of the host.
async function session(language: Language) {
  setLanguage(language);
  const ed = makeEditor({ "koviInfo.xml": SOURCE });
  ed.set("operateType", "onFileOpen");
  await settle();
  for (const ref of ["coverPage", 0, 1, "backCover"] as PageRef[]) run(ed.ctx, editCatalogue, { kind: "add", ...catalogueEntryFor(ed.store.doc, ref) });
  run(ed.ctx, addPage, undefined);
  ed.set("priviewType", "saveKovi");
  return { saved: ed.sent.at(-1)!.argument, commands: ed.sent.map((s) => s.command) };
}

test("a project edited under English is saved byte for byte as under Chinese", async () => {
  try {
    const chinese = await session("zh");
    const english = await session("en");
    assert.equal(english.saved, chinese.saved);
    assert.deepEqual(english.commands, chinese.commands);
    assert.deepEqual(
      parseMagazine(english.saved).catalogue.map((c) => [c.title, c.page]),
      [
        ["封面", "coverPage"],
        ["第 1 页", "0"],
        ["Two", "1"],
        ["封底", "backCover"],
      ],
    );
  } finally {
    setLanguage("zh");
  }
});
