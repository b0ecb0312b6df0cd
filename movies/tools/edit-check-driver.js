// Real-engine check of the editing movie, run inside the movie by the WebKit harness with
// edit-check.py driving the real mouse and keyboard. The driver plays the maker: it answers the
// import with a picture, asks for the description, and opens it again.
const failures = [];
(async () => {
  const ed = window.koviEditor;
  const send = window.kovi.fscommand.bind(window.kovi);
  const heard = [];
  // The maker answers a question inside the FSCommand call, as its modal box does; Yes when asked to.
  let sayYes = false;
  const set = (n, v) => window.kovi.setVariable("clsCommunicateToVc." + n, v);
  window.kovi.fscommand = (c, a) => {
    heard.push({ c, a });
    send(c, a);
    if (c === "onMessageDecide" && sayYes) set("MessageDecideReturn", "yes");
  };
  const wait = (ms) => new Promise((r) => setTimeout(r, ms));
  const frames = async (n = 2) => {
    for (let i = 0; i < n; i++) await new Promise((r) => requestAnimationFrame(r));
  };
  const until = async (what, test, ms = 10000) => {
    const end = performance.now() + ms;
    for (;;) {
      const v = test();
      if (v) return v;
      if (performance.now() > end) throw new Error("timed out waiting for " + what);
      await wait(10);
    }
  };
  const check = (ok, what) => {
    if (!ok) failures.push(what);
  };
  // The controller answers each request for real input with the key F12 once it has given it.
  let acks = 0;
  document.addEventListener(
    "keydown",
    (e) => {
      if (e.key === "F12") acks += 1;
    },
    true,
  );
  /** Asks the controller for real input and waits until it is given. */
  const real = async (kind, args) => {
    const n = acks;
    window.kovi.fscommand("check:" + kind, JSON.stringify(args));
    await until(kind + " done", () => acks > n || null, 20000);
    await frames(3);
  };
  const centre = (sel) => {
    const r = document.querySelector(sel).getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
  };

  // A page, a picture: the import button raises the request, the "maker" answers it.
  set("currentPage", "addOne");
  set("editType", "2");
  await frames();
  document.querySelector(".panel .btn.primary").click();
  check(
    heard.some((h) => h.c === "message" && h.a.includes("onPicturePanelAddPic")),
    "the import button raises onPicturePanelAddPic",
  );
  set("addFile", '<command><name>addPicturePanePic</name><params><param name="picturePath" value="pictureLib\\check.png" /></params></command>');
  await until("the picture at its natural proportions", () => ed.store.doc.pages[0].elements[0]?.height === 120 || null);
  await frames();
  const placed = ed.store.doc.pages[0].elements[0];

  // Drag it with the real mouse.
  const from = centre(`.el[data-key="${placed.key}"]`);
  await real("drag", { ...from, dx: 63, dy: 42 });
  const moved = ed.store.doc.pages[0].elements[0];
  const scale = ed.stage.currentScale;
  check(
    Math.abs(moved.x - placed.x - 63 / scale) <= 2 && Math.abs(moved.y - placed.y - 42 / scale) <= 2,
    `drag moves the picture by the mouse's way (${moved.x - placed.x}, ${moved.y - placed.y} at scale ${scale})`,
  );
  await real("shot", "dragged");

  // Undo and redo with the real keyboard.
  await real("keys", ["ctrl+z"]);
  check(ed.store.doc.pages[0].elements[0].x === placed.x, "Ctrl+Z takes the drag back in one step");
  await real("keys", ["ctrl+shift+z"]);
  check(ed.store.doc.pages[0].elements[0].x === moved.x, "Ctrl+Shift+Z does it again");

  // Save, open what was saved: the position is kept.
  heard.length = 0;
  set("priviewType", "saveKovi");
  const saved = heard.find((h) => h.c === "onSaveKovi");
  check(saved && saved.a.includes(`x="${moved.x}"`), "the saved description has the new position");
  await real("write", { name: "koviInfo.xml", text: saved ? saved.a : "" });
  set("operateType", "onNewFile");
  check(ed.store.doc.pages.length === 0, "New clears the magazine");
  heard.length = 0;
  set("operateType", "onFileOpen");
  const finished = await until("onOpenFileFinish", () => heard.find((h) => h.c === "message" && h.a.includes("onOpenFileFinish")));
  check(/name="pageCount" value="1"/.test(finished.a), "onOpenFileFinish carries the page count");
  set("currentPage", "0");
  await frames();
  const reopened = ed.store.doc.pages[0].elements[0];
  check(reopened && reopened.x === moved.x && reopened.y === moved.y, "the reopened magazine keeps the position");

  // A box drawn with the real mouse around the picture selects it; Delete removes it; Ctrl+Z brings it back.
  ed.store.setView({ selection: [] });
  await frames();
  const r = document.querySelector(`.el[data-key="${reopened.key}"]`).getBoundingClientRect();
  await real("drag", { x: r.left - 12, y: r.top - 12, dx: r.width + 24, dy: r.height + 24 });
  check(ed.store.view.selection.length === 1, "a box around the picture selects it");
  await real("keys", ["Delete"]);
  check(ed.store.doc.pages[0].elements.length === 0, "Delete removes it");
  await real("keys", ["ctrl+z"]);
  check(ed.store.doc.pages[0].elements.length === 1, "Ctrl+Z brings it back");

  // A text typed in place.
  set("editType", "10");
  await frames();
  document.querySelector(".panel .btn.primary").click();
  await frames();
  await real("type", "港口的春天");
  await real("keys", ["Escape"]);
  const text = ed.store.doc.pages[0].elements.find((e) => e.type === "text");
  check(text && text.text.content === "港口的春天", `typing in place writes the text (${text && text.text.content})`);
  await real("shot", "text");

  // A description that is not XML: the work stays, the author is told.
  await real("write", { name: "koviInfo.xml", text: "<magazine><pages>" });
  heard.length = 0;
  set("operateType", "onFileOpen");
  await until("onOpenFileFinish", () => heard.find((h) => h.c === "message" && h.a.includes("onOpenFileFinish")));
  check(
    heard.some((h) => h.c === "onMessageTip"),
    "a broken description is reported",
  );
  check(ed.store.doc.pages[0].elements.length === 2, "and the work on screen stays");

  // Pages: the page tools and a thumbnail dragged along the strip, with the real mouse.
  set("operateType", "onNewFile");
  for (let i = 0; i < 3; i++) set("currentPage", "addOne");
  set("currentPage", "0");
  await frames(3);
  heard.length = 0;
  const tool = (label) => [...document.querySelectorAll(".strip-tools .page-tool")].find((b) => b.textContent === label);
  const toolAt = (label) => {
    const r = tool(label).getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
  };
  await real("click", toolAt("插入页"));
  check(
    ed.store.doc.pages.length === 4 && ed.store.view.page === 1,
    `插入页 puts a page after the first and shows it (${ed.store.doc.pages.length}, ${ed.store.view.page})`,
  );
  const told = heard.filter((h) => h.c === "message" && h.a.includes("onOpenFileFinish")).map((h) => /name="pageCount" value="(\d+)"/.exec(h.a)[1]);
  check(told.join() === "4", `the maker's page list is told the new count (${told.join()})`);
  const keys = ed.store.doc.pages.map((p) => p.key);
  await frames(3);
  const thumb = (i) => document.querySelector(`.thumb[data-index="${i}"]`).getBoundingClientRect();
  const a = thumb(0);
  const b = thumb(2);
  await real("drag", { x: a.left + a.width / 2, y: a.top + a.height / 2, dx: b.right + 2 - (a.left + a.width / 2), dy: 0 });
  const order = ed.store.doc.pages.map((p) => keys.indexOf(p.key)).join();
  check(order === "1,2,0,3", `dragging the first thumbnail past the third moves the page there (${order})`);
  check(ed.store.view.page === 2, `the moved page is shown (${ed.store.view.page})`);
  await real("click", toolAt("前移"));
  const order2 = ed.store.doc.pages.map((p) => keys.indexOf(p.key)).join();
  check(order2 === "1,0,2,3" && ed.store.view.page === 1, `前移 moves the page shown one place earlier (${order2})`);
  await real("shot", "pages");
  await real("keys", ["ctrl+z", "ctrl+z"]);
  check(ed.store.doc.pages.map((p) => keys.indexOf(p.key)).join() === "0,1,2,3", "two undos put the pages back");

  // Magazine settings: the window from the toolbar, the title typed, the direction and the contents.
  const at = (el) => {
    const r = el.getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
  };
  await real("click", at([...document.querySelectorAll(".toolbar .tb")].find((b) => b.textContent.includes("杂志设置"))));
  const dialog = document.querySelector(".dialog.settings");
  check(dialog && !dialog.hidden, "the toolbar opens the magazine settings");
  await real("click", at(dialog.querySelector("input[type=text]")));
  await real("type", "港口小镇");
  await real("keys", ["Return"]);
  check(ed.store.doc.title === "港口小镇", `the typed title is the magazine's (${ed.store.doc.title})`);
  await real("click", at([...dialog.querySelectorAll(".seg")].find((b) => b.textContent === "从右到左")));
  check(ed.store.doc.direction === "rtl", "the direction is right to left");
  await frames(3);
  const shown = document.querySelector(`.page[data-ref="${ed.store.view.page}"]`);
  const left = [...document.querySelectorAll(".scaler > .page")].indexOf(shown);
  check(ed.store.view.page % 2 === 1 ? left === 0 : left === 1, `the spread reads right to left (page ${ed.store.view.page} drawn ${left ? "right" : "left"})`);
  await real("click", at([...dialog.querySelectorAll(".btn")].find((b) => b.textContent.includes("加入目录"))));
  check(ed.store.doc.catalogue.length === 1 && ed.store.doc.catalogue[0].page === String(ed.store.view.page), "the page shown goes into the contents");
  await real("shot", "settings");
  heard.length = 0;
  set("priviewType", "saveKovi");
  const written = heard.find((h) => h.c === "onSaveKovi").a;
  check(
    /<magazine[^>]* title="港口小镇"/.test(written) &&
      /direction="rtl"/.test(written) &&
      /<catalogue><item title="第 2 页" page="1"\/><\/catalogue>/.test(written),
    "the settings are written in the description",
  );
  await real("keys", ["Escape"]);
  check(dialog.hidden, "Escape closes the settings");

  // Alignment of two pictures selected with a box drawn by the real mouse; a resize that snaps.
  set("currentPage", "0");
  set("editType", "2");
  for (let i = 0; i < 2; i++)
    set("addFile", '<command><name>addPicturePanePic</name><params><param name="picturePath" value="pictureLib\\check.png" /></params></command>');
  await until("two pictures at their natural size", () => ed.store.doc.pages[0].elements.filter((e) => e.height === 120).length === 2 || null);
  const [p1, p2] = ed.store.doc.pages[0].elements;
  ed.store.commit(
    "setup",
    {
      ...ed.store.doc,
      pages: [
        {
          ...ed.store.doc.pages[0],
          elements: [
            { ...p1, x: 20, y: 40, width: 120, height: 60 },
            { ...p2, x: 150, y: 300, width: 120, height: 60 },
          ],
        },
        ...ed.store.doc.pages.slice(1),
      ],
    },
    { selection: [] },
  );
  await frames(3);
  const pageBox = document.querySelector('.page[data-ref="0"]').getBoundingClientRect();
  const sc = ed.stage.currentScale;
  await real("drag", { x: pageBox.left + 5 * sc, y: pageBox.top + 20 * sc, dx: 290 * sc, dy: 360 * sc });
  check(ed.store.view.selection.length === 2, `a box around both pictures selects them (${ed.store.view.selection.length})`);
  await frames(3);
  await real("click", at(document.querySelector('.panel [data-arrange="left"]')));
  const [q1, q2] = ed.store.doc.pages[0].elements;
  check(q1.x === 20 && q2.x === 20 && q1.y === 40 && q2.y === 300, `左对齐 lines both up on the left (${q1.x}, ${q2.x})`);
  await real("click", at(document.querySelector('.panel [data-arrange="top"]')));
  check(
    ed.store.doc.pages[0].elements.every((e) => e.y === 40),
    "顶对齐 lines both up on the top",
  );
  await real("keys", ["ctrl+z"]);
  await real("shot", "aligned");
  // A click on the second picture selects it alone; its right handle dragged to 3 screen pixels
  // past the page's middle.
  check(ed.store.view.selection.length === 2, "both pictures are still selected after the undo");
  await real("click", at(document.querySelector(`.el[data-key="${q2.key}"]`)));
  check(ed.store.view.selection.join() === q2.key, "a click on one of two selected pictures selects it alone");
  await frames(3);
  const handle = at(document.querySelector(".sel .handle.h-e"));
  await real("drag", { x: handle.x, y: handle.y, dx: pageBox.left + (ed.store.doc.pageWidth / 2) * sc + 3 - handle.x, dy: 0 });
  const r2 = ed.store.doc.pages[0].elements[1];
  check(r2.x === 20 && r2.x + r2.width === ed.store.doc.pageWidth / 2, `the right edge snaps to the page's middle (${r2.x + r2.width})`);

  // The page with the two pictures removed from the movie: asked first, removed on Yes.
  heard.length = 0;
  await real("click", toolAt("删除页"));
  check(
    heard.some((h) => h.c === "onMessageDecide"),
    "removing a page with content asks first",
  );
  check(ed.store.doc.pages.length === 4, "No keeps the page");
  sayYes = true;
  await real("click", toolAt("删除页"));
  sayYes = false;
  check(ed.store.doc.pages.length === 3, "Yes removes the page");
  check(
    heard.some((h) => h.c === "message" && /onOpenFileFinish.*value="3"/.test(h.a)),
    "the maker's page list is told the new count",
  );

  // A page laid out by a template: its thumbnail shows the template's slots, its words included.
  const templated =
    '<magazine><coverPage letfBg="" rightBg="" musicBg=""/><pages><page letfBg="" rightBg="" musicBg="">' +
    '<element elementType="pageTemplet"><commonAttribute id="tp" name="pageTemplets\\band.xml" x="0" y="0" width="400" height="560"/>' +
    '<templetValue><templateIxportData name="band" title="Band" width="400" height="560" background="#204060"><elements>' +
    '<element elementType="3"><commonAttribute elementName="Band" metadataIdentifier="band" x="0" y="460" width="400" height="100" reserve="" isUse="1"/><shapeData color="#000000" opacity="0.55"/></element>' +
    '<element elementType="2"><commonAttribute elementName="Caption" metadataIdentifier="caption" x="24" y="480" width="352" height="60" reserve="" isUse="1"/><textData size="18" color="#ffffff">Boats at dawn</textData></element>' +
    '</elements></templateIxportData></templetValue></element></page></pages><backCover letfBg="" rightBg="" musicBg=""/></magazine>';
  await real("write", { name: "koviInfo.xml", text: templated });
  heard.length = 0;
  set("operateType", "onFileOpen");
  await until("onOpenFileFinish", () => heard.find((h) => h.c === "message" && h.a.includes("onOpenFileFinish")));
  await frames(3);
  const thumbs = [...document.querySelectorAll(".thumb")];
  check(
    thumbs.some((t) => t.querySelector(".kovi-template") && t.textContent.includes("Boats at dawn")),
    "the template page's thumbnail shows its slots",
  );
  await real("shot", "template-thumbnail");

  window.kovi.fscommand("harness:exit", failures.length ? "FAILED\n" + failures.join("\n") : "passed");
})().catch((e) => window.kovi.fscommand("harness:exit", "FAILED\n" + failures.join("\n") + "\nerror " + e.message + "\n" + e.stack));
