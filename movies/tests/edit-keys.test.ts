import "./inEnglish";
import { test } from "node:test";
import assert from "node:assert/strict";
import type { KeyChord, KeyLike } from "../src/edit/action";
import { keyedActions } from "../src/edit/actions/keyed";
import { actionOfKey, handleKey } from "../src/edit/keyboard";
import { titleOf } from "../src/edit/view/toolbar";
import { makeEditor } from "./editHarness";

const press = (key: string, mods: Partial<Omit<KeyLike, "key">> = {}): KeyLike => ({
  key,
  ctrlKey: false,
  metaKey: false,
  shiftKey: false,
  altKey: false,
  ...mods,
});

test("each key stands for one action", () => {
  const cases: Array<[KeyLike, string | undefined]> = [
    [press("z", { ctrlKey: true }), "undo"],
    [press("Z", { metaKey: true }), "undo"],
    [press("Z", { ctrlKey: true, shiftKey: true }), "redo"],
    [press("y", { ctrlKey: true }), "redo"],
    [press("y", { ctrlKey: true, shiftKey: true }), undefined],
    [press("z"), undefined],
    [press("c", { ctrlKey: true }), "copy"],
    [press("x", { ctrlKey: true }), "cut"],
    [press("v", { ctrlKey: true }), "paste"],
    [press("V", { ctrlKey: true, shiftKey: true }), undefined],
    [press("d", { ctrlKey: true }), "duplicate"],
    [press("A", { ctrlKey: true, shiftKey: true }), "selectAll"],
    [press("Delete"), "deleteSelection"],
    [press("Backspace", { ctrlKey: true }), "deleteSelection"],
    [press("Backspace", { altKey: true }), "undo"],
    [press("Delete", { altKey: true }), undefined],
    [press("]", { ctrlKey: true, shiftKey: true }), "order-front"],
    [press("]", { ctrlKey: true }), "order-forward"],
    [press("[", { ctrlKey: true }), "order-backward"],
    [press("[", { ctrlKey: true, shiftKey: true }), "order-back"],
    [press("ArrowLeft", { shiftKey: true }), "nudge"],
    [press("ArrowUp", { altKey: true }), undefined],
    [press("ArrowDown", { ctrlKey: true }), undefined],
    [press("+", { ctrlKey: true, shiftKey: true }), "zoomIn"],
    [press("=", { ctrlKey: true }), "zoomIn"],
    [press("-", { ctrlKey: true }), "zoomOut"],
    [press("0", { ctrlKey: true }), "zoomFit"],
    [press("Escape"), "clearSelection"],
    [press("a"), undefined],
  ];
  for (const [e, name] of cases) assert.equal(actionOfKey(e)?.name, name, JSON.stringify(e));
});

// Every way of pressing each chord (the modifiers it leaves open both ways) reaches its own action:
// no action's keys hide another's, and the key a button's tip shows is the one that does the same.
test("no action's keys hide another's, and a button's tip names a key of its own action", () => {
  const both = (given: boolean | undefined) => (given === undefined ? [false, true] : [given]);
  const presses = (chord: KeyChord) =>
    chord.keys.flatMap((key) =>
      both(chord.ctrl).flatMap((ctrlKey) =>
        both(chord.shift).flatMap((shiftKey) => both(chord.alt).map((altKey) => press(key, { ctrlKey, shiftKey, altKey }))),
      ),
    );
  for (const action of keyedActions) {
    for (const chord of action.keys!.chords) {
      for (const e of presses(chord)) assert.equal(actionOfKey(e)?.name, action.name, `${action.name}: ${JSON.stringify(e)}`);
    }
    const tip = titleOf(action);
    const shown = tip.slice(tip.lastIndexOf("(") + 1, -1);
    assert.ok(
      action.keys!.chords.some((chord) => shown === chordTextOf(chord)),
      `${action.name}: the tip "${tip}" names no key of its own`,
    );
  }
});

// How a chord reads, written out here on purpose: the tips must say it this way.
function chordTextOf(chord: KeyChord): string {
  const mods = [chord.ctrl && "Ctrl", chord.shift && "Shift", chord.alt && "Alt"].filter(Boolean);
  const key = chord.keys[0]!;
  return [...mods, key.length === 1 ? key.toUpperCase() : key].join("+");
}

test("a key whose action is not possible now is the editor's, but for the ones it passes on", () => {
  const ed = makeEditor();
  // Nothing selected and nothing to undo.
  for (const [e, kept] of [
    [press("z", { ctrlKey: true }), true],
    [press("c", { ctrlKey: true }), true],
    [press("Delete"), true],
    [press("ArrowRight"), false],
    [press("Escape"), false],
    [press("q"), false],
  ] as const) {
    assert.equal(handleKey(ed.ctx, e, 1), kept, e.key);
  }
});
