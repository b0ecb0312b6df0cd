import { test } from "node:test";
import assert from "node:assert/strict";
import type { ReaderContext } from "../src/player/action";
import { handleReaderKey } from "../src/player/readerKeys";

// A reader that writes down what the keys asked of it.
function fakeReader(state: { rtl?: boolean; zoomed?: boolean; panelOpen?: boolean } = {}) {
  const calls: string[] = [];
  const ctx = {
    magazine: { direction: state.rtl ? "rtl" : "ltr" },
    book: { turn: (move: string) => calls.push(`turn ${move}`), views: () => [] },
    zoom: {
      zoomed: !!state.zoomed,
      step: (d: number) => calls.push(`zoom ${d}`),
      reset: () => calls.push("zoom reset"),
      panBy: (dx: number, dy: number) => calls.push(`pan ${dx},${dy}`),
    },
    panels: {
      open: (name: string) => calls.push(`open ${name}`),
      close: () => (calls.push("close panels"), !!state.panelOpen),
    },
    music: { blocked: false, muted: false, setMuted: (m: boolean) => calls.push(`muted ${m}`) },
    sounds: { setMuted: () => undefined },
    stage: { querySelectorAll: () => [] },
    pageField: { focus: () => calls.push("page field"), select: () => undefined },
  } as unknown as ReaderContext;
  return { ctx, calls };
}

interface Press {
  key: string;
  ctrlKey?: boolean;
  shiftKey?: boolean;
  /** The element with the keyboard: a tag name, and whether it lies in a panel. */
  on?: { tag: string; inPanel?: boolean };
  alreadyHandled?: boolean;
}

function press(ctx: ReaderContext, p: Press): { prevented: boolean } {
  const target = p.on ? { tagName: p.on.tag, isContentEditable: false, closest: () => (p.on!.inPanel ? {} : null) } : null;
  const result = { prevented: false };
  const ev = {
    key: p.key,
    ctrlKey: !!p.ctrlKey,
    shiftKey: !!p.shiftKey,
    metaKey: false,
    altKey: false,
    target,
    defaultPrevented: !!p.alreadyHandled,
    preventDefault: () => (result.prevented = true),
  } as unknown as KeyboardEvent;
  handleReaderKey(ctx, ev);
  return result;
}

test("each key runs its action, and only the reader's own keys are kept from the browser", () => {
  const cases: Array<[string, Press, Parameters<typeof fakeReader>[0], string[], boolean]> = [
    // what, the key, the reader, what it did, whether the browser was stopped
    ["plus zooms in", { key: "+" }, {}, ["zoom 1"], true],
    ["equals zooms in", { key: "=" }, {}, ["zoom 1"], true],
    ["minus zooms out", { key: "-" }, {}, ["zoom -1"], true],
    ["zero zooms back", { key: "0" }, {}, ["zoom reset"], false],
    ["M mutes", { key: "m" }, {}, ["muted true"], false],
    ["G takes the page field", { key: "G", shiftKey: true }, {}, ["page field"], true],
    ["Ctrl+F searches the magazine", { key: "f", ctrlKey: true }, {}, ["open search"], true],
    ["Ctrl+plus is the browser's", { key: "+", ctrlKey: true }, {}, [], false],
    ["Escape closes an open panel first", { key: "Escape" }, { panelOpen: true }, ["close panels"], false],
    ["Escape without a panel zooms back", { key: "Escape" }, {}, ["close panels", "zoom reset"], false],
    ["Escape works in a field", { key: "Escape", on: { tag: "INPUT" } }, {}, ["close panels", "zoom reset"], false],
    ["a field keeps its keys", { key: "+", on: { tag: "INPUT" } }, {}, [], false],
    ["a key handled before is left alone", { key: "ArrowRight", alreadyHandled: true }, {}, [], false],
    ["the right arrow turns on", { key: "ArrowRight" }, {}, ["turn next"], true],
    ["the right arrow turns back in a right-to-left book", { key: "ArrowRight" }, { rtl: true }, ["turn previous"], true],
    ["arrows move a zoomed page", { key: "ArrowLeft" }, { zoomed: true }, ["pan 80,0"], true],
    ["page keys turn a zoomed page", { key: "PageDown" }, { zoomed: true }, ["turn next"], true],
    ["arrows in a panel move in the panel", { key: "ArrowDown", on: { tag: "BUTTON", inPanel: true } }, {}, [], false],
    ["space presses a button", { key: " ", on: { tag: "BUTTON" } }, {}, [], false],
    ["space elsewhere turns", { key: " ", on: { tag: "DIV" } }, {}, ["turn next"], true],
    ["Ctrl+arrow is the browser's", { key: "ArrowRight", ctrlKey: true }, {}, [], false],
  ];
  for (const [what, key, state, did, stopped] of cases) {
    const { ctx, calls } = fakeReader(state);
    const { prevented } = press(ctx, key);
    assert.deepEqual(calls, did, what);
    assert.equal(prevented, stopped, `${what}: browser stopped`);
  }
});
