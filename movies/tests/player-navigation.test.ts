import { test } from "node:test";
import assert from "node:assert/strict";
import { moveForKey, moveForSide, target, WheelTurns } from "../src/player/navigation";
import { spreadFromFragment } from "../src/player/resumePlace";

test("keys turn the book; arrows and corners follow the direction of the book", () => {
  const cases: Array<[string, boolean, boolean, string | null]> = [
    // key, shift, rtl, move
    ["ArrowRight", false, false, "next"],
    ["ArrowLeft", false, false, "previous"],
    ["ArrowRight", false, true, "previous"],
    ["ArrowLeft", false, true, "next"],
    ["PageDown", false, true, "next"],
    ["PageUp", false, true, "previous"],
    ["Home", false, true, "first"],
    ["End", false, false, "last"],
    [" ", false, false, "next"],
    [" ", true, false, "previous"],
    ["a", false, false, null],
  ];
  for (const [key, shiftKey, rtl, move] of cases) {
    assert.equal(moveForKey({ key, shiftKey }, rtl), move, `${key} rtl=${rtl}`);
  }
  assert.equal(moveForKey({ key: "ArrowRight", ctrlKey: true }, false), null);
  assert.equal(moveForSide("right", false), "next");
  assert.equal(moveForSide("left", false), "previous");
  assert.equal(moveForSide("left", true), "next");
  assert.equal(moveForSide("right", true), "previous");
});

test("moves stop at both ends of the magazine", () => {
  assert.equal(target("next", 4, 5), 4);
  assert.equal(target("previous", 0, 5), 0);
  assert.equal(target("next", 1, 5), 2);
  assert.equal(target("last", 1, 5), 4);
  assert.equal(target("first", 3, 5), 0);
  assert.equal(target("next", 0, 0), 0);
});

test("a burst of wheel events turns one spread, a pause lets the next one turn", () => {
  const wheel = new WheelTurns(60, 350);
  const moves: Array<string | null> = [];
  for (let t = 0; t < 300; t += 10) moves.push(wheel.feed(8, t));
  assert.deepEqual(moves.filter(Boolean), ["next"]);
  assert.equal(wheel.feed(-120, 1000), "previous");
  assert.equal(wheel.feed(30, 2000), null);
  assert.equal(wheel.feed(-30, 2010), null, "a change of direction starts counting again");
  assert.equal(wheel.feed(-40, 2020), "previous");
});

test("a restarted player opens at the spread its address names, and at the start otherwise", () => {
  const cases: Array<[string, number | undefined]> = [
    ["#spread=3", 3],
    ["#spread=0", 0],
    ["spread=12", 12],
    ["", undefined],
    ["#spread=", undefined],
    ["#spread=-1", undefined],
    ["#spread=2x", undefined],
    ["#page=2", undefined],
  ];
  for (const [fragment, spread] of cases) assert.equal(spreadFromFragment(fragment), spread, fragment);
});
