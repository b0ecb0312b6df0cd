import { mock, test } from "node:test";
import assert from "node:assert/strict";
import { NextFrame } from "../src/edit/view/nextFrame";

// Animation frames under the test's control: handed out only when the test says so.
const frames = new Map<number, () => void>();
let lastFrame = 0;
const g = globalThis as unknown as Record<string, unknown>;
g.requestAnimationFrame = (f: () => void) => (frames.set(++lastFrame, f), lastFrame);
g.cancelAnimationFrame = (id: number) => frames.delete(id);
const handOutFrames = () => {
  const due = [...frames.values()];
  frames.clear();
  for (const f of due) f();
};
// The fallback timer, also under the test's control: time passes only when the test says so.
mock.timers.enable({ apis: ["setTimeout"] });
const wait = (ms: number) => mock.timers.tick(ms);

test("many changes draw once, by the next frame or, when the engine holds frames back, by the timer", async () => {
  let draws = 0;
  const view = new NextFrame(() => draws++);
  for (let i = 0; i < 3; i++) view.schedule();
  handOutFrames();
  assert.equal(draws, 1, "drawn once at the frame");
  wait(150);
  assert.equal(draws, 1, "the timer of a drawing already made does not draw again");

  view.schedule();
  view.schedule();
  wait(150);
  assert.equal(draws, 2, "drawn by the timer while no frame came");
  handOutFrames();
  assert.equal(draws, 2, "the frame that comes late does not draw again");
  view.schedule();
  handOutFrames();
  assert.equal(draws, 3, "and the next change draws again");
});
