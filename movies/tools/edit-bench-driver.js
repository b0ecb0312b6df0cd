// Benchmark driver for the editing movie, run inside the movie by the WebKit harness. It plays the
// maker (sets variables, watches FSCommands) and reports through FSCommands the harness prints:
// "bench:result" (JSON), "bench:drag" (where to drag; the controller moves the real mouse) and
// "harness:exit".
(async () => {
  const ed = window.koviEditor;
  const send = window.kovi.fscommand.bind(window.kovi);
  const heard = [];
  window.kovi.fscommand = (c, a) => {
    heard.push({ c, a, t: performance.now() });
    if (!c.startsWith("bench:") && !c.startsWith("harness:")) return;
    send(c, a);
  };
  const set = (n, v) => window.kovi.setVariable("clsCommunicateToVc." + n, v);
  const frame = () => new Promise((r) => requestAnimationFrame(() => r(performance.now())));
  const until = async (test) => {
    for (;;) {
      const found = test();
      if (found) return found;
      await new Promise((r) => setTimeout(r, 1));
    }
  };
  const median = (xs) => {
    const s = [...xs].sort((a, b) => a - b);
    return s[Math.floor(s.length / 2)];
  };
  const pct = (xs, p) => {
    const s = [...xs].sort((a, b) => a - b);
    return s[Math.min(s.length - 1, Math.floor(s.length * p))];
  };
  const result = {};

  // 1. Open a 300-page project to an editable first spread: "onFileOpen" to the first frame drawn
  //    after "onOpenFileFinish". Reference: the engine's own XML parser on the same text.
  const text = await (await fetch("koviInfo.xml", { cache: "no-store" })).text();
  const opens = [];
  const parses = [];
  for (let i = 0; i < 5; i++) {
    heard.length = 0;
    const t0 = performance.now();
    set("operateType", "onFileOpen");
    const done = await until(() => heard.find((h) => h.c === "message" && h.a.includes("onOpenFileFinish")));
    await frame();
    const t1 = await frame();
    opens.push(t1 - t0);
    if (!done.a.includes('value="300"')) throw new Error("open answered " + done.a);
    const p0 = performance.now();
    new DOMParser().parseFromString(text, "text/xml").documentElement.childElementCount;
    parses.push(performance.now() - p0);
  }
  result.open = { pages: ed.store.doc.pages.length, bytes: text.length, medianMs: median(opens), runsMs: opens, domParserMedianMs: median(parses) };

  // 2. "saveKovi" for 300 pages: the request to its answer. "cold": the first save after opening
  //    (every page written); "one page changed": after moving one element; "unchanged": again.
  //    Reference: the engine's XMLSerializer on the same document parsed by the engine.
  const timeSave = () => {
    heard.length = 0;
    const t0 = performance.now();
    set("priviewType", "saveKovi");
    const answer = heard.find((h) => h.c === "onSaveKovi");
    return { ms: answer.t - t0, characters: answer.a.length };
  };
  const cold = [];
  const changed = [];
  const unchanged = [];
  const idle = [];
  const natives = [];
  const dom = new DOMParser().parseFromString(text, "text/xml");
  let characters = 0;
  for (let i = 0; i < 5; i++) {
    heard.length = 0;
    set("operateType", "onFileOpen");
    await until(() => heard.find((h) => h.c === "message" && h.a.includes("onOpenFileFinish")));
    const c = timeSave();
    cold.push(c.ms);
    characters = c.characters;
    const store = ed.store;
    const e = store.doc.pages[150].elements[0];
    set("currentPage", "150");
    store.setView({ selection: [e.key] });
    window.dispatchEvent(new KeyboardEvent("keydown", { key: "ArrowRight", bubbles: true }));
    document.body.dispatchEvent(new KeyboardEvent("keydown", { key: "ArrowRight", bubbles: true }));
    if (store.doc.pages[150].elements[0].x === e.x) throw new Error("the nudge did not move the element");
    changed.push(timeSave().ms);
    unchanged.push(timeSave().ms);
    // Opened again and left alone for two seconds (the movie writes page texts while idle).
    heard.length = 0;
    set("operateType", "onFileOpen");
    await until(() => heard.find((h) => h.c === "message" && h.a.includes("onOpenFileFinish")));
    await new Promise((r) => setTimeout(r, 2000));
    idle.push(timeSave().ms);
    const n0 = performance.now();
    new XMLSerializer().serializeToString(dom);
    natives.push(performance.now() - n0);
  }
  result.save = {
    characters,
    coldMedianMs: median(cold),
    onePageChangedMedianMs: median(changed),
    unchangedMedianMs: median(unchanged),
    afterIdleOpenMedianMs: median(idle),
    xmlSerializerMedianMs: median(natives),
  };

  // 3. Drag frame times: the controller drags with the real mouse; every frame of the view is timed
  //    (requestAnimationFrame intervals, and the time the editor's own drawing took in each frame).
  async function dragOn(page, label) {
    set("currentPage", String(page));
    await frame();
    await frame();
    const store = ed.store;
    const el = store.doc.pages[page].elements.at(-1);
    const node = document.querySelector(`.el[data-key="${el.key}"]`);
    const r = node.getBoundingClientRect();
    const intervals = [];
    const work = [];
    let dragging = false;
    let last = 0;
    const render = ed.stage.render.bind(ed.stage);
    ed.stage.render = () => {
      const w0 = performance.now();
      render();
      if (dragging) work.push(performance.now() - w0);
    };
    const tick = (t) => {
      if (dragging && last) intervals.push(t - last);
      last = t;
      if (dragging) requestAnimationFrame(tick);
    };
    const x0 = el.x;
    const started = new Promise((res) =>
      document.addEventListener(
        "pointerdown",
        () => {
          dragging = true;
          last = 0;
          requestAnimationFrame(tick);
          res();
        },
        { once: true, capture: true },
      ),
    );
    const ended = new Promise((res) =>
      document.addEventListener(
        "pointerup",
        () => {
          dragging = false;
          res();
        },
        { once: true, capture: true },
      ),
    );
    window.kovi.fscommand("bench:drag", JSON.stringify({ label, x: r.left + r.width / 2, y: r.top + r.height / 2 }));
    await started;
    await ended;
    ed.stage.render = render;
    const moved = store.doc.pages[page].elements.at(-1).x - x0;
    set("operateType", "onWithdraw"); // the drag was one step: back where it started for the next round
    if (store.doc.pages[page].elements.at(-1).x !== x0) throw new Error("undo did not take the drag back");
    return {
      label,
      elements: store.doc.pages[page].elements.length + (store.doc.pages[page + 1]?.elements.length ?? 0),
      movedPx: moved,
      frames: intervals.length,
      intervalMedianMs: median(intervals),
      intervalP95Ms: pct(intervals, 0.95),
      workMedianMs: median(work),
      workP95Ms: pct(work, 0.95),
    };
  }
  // Alternating rounds, so that a change in the machine's load touches both sides alike.
  const rounds = { empty: [], forty: [] };
  for (let i = 0; i < 3; i++) {
    rounds.empty.push(await dragOn(2, "empty"));
    rounds.forty.push(await dragOn(0, "forty"));
  }
  const sum = (list) => ({
    elements: list[0].elements,
    movedPx: list.map((r) => r.movedPx),
    frames: list.reduce((a, r) => a + r.frames, 0),
    intervalMedianMs: median(list.map((r) => r.intervalMedianMs)),
    intervalP95Ms: median(list.map((r) => r.intervalP95Ms)),
    workMedianMs: median(list.map((r) => r.workMedianMs)),
    workP95Ms: median(list.map((r) => r.workP95Ms)),
    rounds: list.map((r) => r.intervalMedianMs),
  });
  result.dragEmpty = sum(rounds.empty);
  result.drag40 = sum(rounds.forty);
  window.kovi.fscommand("bench:result", JSON.stringify(result));
  window.kovi.fscommand("harness:exit", "done");
})().catch((e) => window.kovi.fscommand("harness:exit", "error " + e.message + "\n" + e.stack));
