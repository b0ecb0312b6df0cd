import { test, describe } from "node:test";
import assert from "node:assert/strict";
import { run } from "../src/edit/action";
import { gotoPage } from "../src/edit/actions/gotoPage";
import { insertPage } from "../src/edit/actions/insertPage";
import { movePage, movePageEarlier, movePageLater } from "../src/edit/actions/movePage";
import { fromMagazine } from "../src/edit/model";
import { insertPageAt, movePageTo, removePageAt } from "../src/edit/pageOrder";
import { describeMagazine } from "../src/edit/describe";
import { emptyPage } from "../src/edit/model";
import { paramValue } from "../src/shared/command";
import { parseMagazine } from "../src/shared/description";
import { answer, makeEditor } from "./editHarness";

// Four pages; page 3 holds a button to page 2; the cover a button to the back cover; the table of
// contents names pages 0, 3, " 1 " and something that is no page number.
const SOURCE = `<magazine version="1">
  <coverPage letfBg="" rightBg="" musicBg="">
    <element elementType="button"><commonAttribute id="b0" name="b.png" x="0" y="0" width="9" height="9"/><buttonAttribute action="gotoPage" page="backCover"/></element>
  </coverPage>
  <pages>
    <page letfBg="" rightBg="" musicBg="" title="A"/>
    <page letfBg="" rightBg="" musicBg="" title="B"/>
    <page letfBg="" rightBg="" musicBg="" title="C"/>
    <page letfBg="" rightBg="" musicBg="" title="D">
      <element elementType="button"><commonAttribute id="b3" name="b.png" x="0" y="0" width="9" height="9"/><buttonAttribute action="gotoPage" page="2"/></element>
    </page>
  </pages>
  <backCover letfBg="" rightBg="" musicBg=""/>
  <catalogue><item title="a" page="0"/><item title="d" page="3"/><item title="b" page=" 1 "/><item title="odd" page="later"/></catalogue>
</magazine>`;

describe("pages in another order", () => {
  const refsOf = (text: string) => {
    const m = parseMagazine(text);
    return {
      titles: m.pages.map((p) => p.title).join(""),
      jump: m.pages.flatMap((p) => p.elements).map((e) => e.button.page)[0],
      cover: m.cover!.elements[0]!.button.page,
      toc: m.catalogue.map((c) => c.page),
    };
  };
  const cases: [string, (d: ReturnType<typeof fromMagazine>) => ReturnType<typeof fromMagazine>, ReturnType<typeof refsOf>][] = [
    ["a page inserted before page 2", (d) => insertPageAt(d, 1, emptyPage()), { titles: "ABCD", jump: "3", cover: "backCover", toc: ["0", "4", "2", "later"] }],
    ["the last page moved first", (d) => movePageTo(d, 3, 0), { titles: "DABC", jump: "3", cover: "backCover", toc: ["1", "0", "2", "later"] }],
    ["the first page moved after the third", (d) => movePageTo(d, 0, 2), { titles: "BCAD", jump: "1", cover: "backCover", toc: ["2", "3", "0", "later"] }],
    [
      "the third page removed (a jump to it stays as written)",
      (d) => removePageAt(d, 2),
      { titles: "ABD", jump: "2", cover: "backCover", toc: ["0", "2", " 1 ", "later"] },
    ],
    ["the first page removed", (d) => removePageAt(d, 0), { titles: "BCD", jump: "1", cover: "backCover", toc: ["0", "2", "0", "later"] }],
  ];
  for (const [name, change, expected] of cases) {
    test(`references follow their pages: ${name}`, () => {
      const d = fromMagazine(parseMagazine(SOURCE));
      const after = change(d);
      const got = refsOf(describeMagazine(after));
      // The inserted page has no title: "ABCD" with five pages means the new one is the second.
      if (name.startsWith("a page inserted")) assert.equal(after.pages[1]!.title, "");
      assert.deepEqual(got, expected);
    });
  }

  test("records that need no change stay the same records", () => {
    const d = fromMagazine(parseMagazine(SOURCE));
    const after = movePageTo(d, 1, 0);
    assert.equal(after.cover, d.cover);
    assert.equal(after.pages[0], d.pages[1]);
    assert.equal(after.pages[3], d.pages[3], "its jump goes to page 2, which did not move");
    assert.notEqual(movePageTo(d, 2, 0).pages[3], d.pages[3], "its jump now goes to page 0");
    assert.equal(movePageTo(d, 2, 2), d, "a move to where it stands changes nothing");
  });
});

describe("insert and move in the movie", () => {
  function withPages(n: number) {
    const ed = makeEditor();
    for (let i = 0; i < n; i++) ed.set("currentPage", "addOne");
    ed.sent.length = 0;
    return ed;
  }

  test("a page is inserted after the page shown and shown itself", () => {
    const cases: [string, number | "coverPage" | "backCover", number][] = [
      ["cover", "coverPage", 0],
      ["first page", 0, 1],
      ["last page", 2, 3],
      ["back cover", "backCover", 3],
    ];
    for (const [name, shown, at] of cases) {
      const ed = withPages(3);
      const before = ed.store.doc.pages.map((p) => p.key);
      ed.set("currentPage", String(shown));
      run(ed.ctx, insertPage, undefined);
      const keys = ed.store.doc.pages.map((p) => p.key);
      assert.equal(keys.length, 4, name);
      assert.deepEqual(
        keys.filter((_, i) => i !== at),
        before,
        name,
      );
      assert.equal(ed.store.view.page, at, name);
    }
  });

  test("moving the page shown earlier or later keeps it shown; at the ends it cannot go further", () => {
    const ed = withPages(3);
    const [a, b, c] = ed.store.doc.pages.map((p) => p.key);
    ed.set("currentPage", "0");
    assert.equal(run(ed.ctx, movePageEarlier, undefined), false);
    run(ed.ctx, movePageLater, undefined);
    run(ed.ctx, movePageLater, undefined);
    assert.deepEqual(
      ed.store.doc.pages.map((p) => p.key),
      [b, c, a],
    );
    assert.equal(ed.store.view.page, 2);
    assert.equal(run(ed.ctx, movePageLater, undefined), false);
    run(ed.ctx, movePage, { from: 2, to: 1 });
    assert.deepEqual(
      ed.store.doc.pages.map((p) => p.key),
      [b, a, c],
    );
    ed.set("operateType", "onWithdraw");
    assert.deepEqual(
      ed.store.doc.pages.map((p) => p.key),
      [b, c, a],
    );
    assert.equal(ed.store.view.page, 2, "undo returns to the page of the step");
  });
});

describe("the maker's page list", () => {
  const counts = (ed: ReturnType<typeof makeEditor>) =>
    ed
      .messages()
      .filter((m) => m.name === "onOpenFileFinish")
      .map((m) => paramValue(m, "pageCount"));

  test("a count the maker's list does not have is told to it; a count it already has is not", () => {
    const ed = makeEditor();
    ed.set("currentPage", "addOne");
    ed.set("currentPage", "addOne");
    assert.deepEqual(counts(ed), [], "the maker added its labels itself");
    run(ed.ctx, insertPage, undefined);
    assert.deepEqual(counts(ed), ["3"]);
    run(ed.ctx, movePageEarlier, undefined);
    assert.deepEqual(counts(ed), ["3"], "a move leaves the count");
    ed.set("operateType", "onWithdraw"); // the move
    ed.set("operateType", "onWithdraw"); // the insertion
    assert.deepEqual(counts(ed), ["3", "2"]);
    ed.set("operateType", "onWithdraw"); // the maker's second "addOne"
    assert.deepEqual(counts(ed), ["3", "2", "1"]);
    run(ed.ctx, { name: "redo", label: "", perform: ({ store }) => void store.redo() }, undefined);
    assert.deepEqual(counts(ed), ["3", "2", "1", "2"]);
    // After a rebuild the list has the cover selected: "subOne" cannot come before another choice.
    ed.set("currentPage", "1");
    ed.set("currentPage", "subOne");
    assert.equal(ed.store.doc.pages.length, 1);
    assert.deepEqual(counts(ed), ["3", "2", "1", "2"], "the maker removed its label itself");
  });

  test("a page chosen in the movie is told to the maker's list; one the list chose is not told back", () => {
    const ed = makeEditor();
    const shown = () => ed.sent.filter((s) => s.command === "onPageShown").map((s) => s.argument);
    for (let i = 0; i < 3; i++) ed.set("currentPage", "addOne");
    ed.set("currentPage", "0");
    ed.set("currentPage", "coverPage");
    assert.deepEqual(shown(), [], "the list chose these pages itself");
    run(ed.ctx, gotoPage, 1);
    run(ed.ctx, gotoPage, "backCover");
    run(ed.ctx, gotoPage, "backCover");
    assert.deepEqual(shown(), ["1", "backCover"]);
    // A page inserted in the movie: the list is rebuilt (its cover selected), then told the page.
    run(ed.ctx, gotoPage, 0);
    run(ed.ctx, insertPage, undefined);
    const order = ed.sent.filter((s) => s.command === "onPageShown" || s.command === "message").map((s) => (s.command === "message" ? "count" : s.argument));
    assert.deepEqual(order.slice(-2), ["count", "1"]);
  });

  test("a page with content removed from the movie: asked first; Yes removes it and tells the count, No changes nothing", () => {
    const ed = makeEditor();
    ed.set("currentPage", "addOne");
    ed.set("currentPage", "addOne");
    ed.set("addFile", answer("addPicturePanePic", "pictureLib\\a.jpg"));
    ed.protocol.hostPages.remove(1, false);
    assert.equal(ed.sent.at(-1)!.command, "onMessageDecide");
    ed.set("editType", "2"); // No
    assert.equal(ed.store.doc.pages.length, 2);
    assert.deepEqual(counts(ed), []);
    ed.protocol.hostPages.remove(1, false);
    ed.set("MessageDecideReturn", "yes");
    assert.equal(ed.store.doc.pages.length, 1);
    assert.deepEqual(counts(ed), ["1"]);
    ed.protocol.hostPages.remove(0, false); // empty: at once
    assert.deepEqual(counts(ed), ["1", "0"]);
  });
});
