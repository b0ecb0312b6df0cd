import { test } from "node:test";
import assert from "node:assert/strict";
import { releaseSpeed, turnsOnRelease, type Heading } from "../src/player/touchTurn";

// Two pages of 400 side by side from x = 0; with one page shown, the right-hand one (400 to 800).
const book = { left: 0, width: 800, pageWidth: 400 };

test("a page turns when let go past the fold or flicked, and only then", () => {
  const cases: Array<[string, Heading, number, number, number, boolean, boolean]> = [
    // name, heading, start x, end x, speed at release (px/ms), one page shown, turns
    ["slow drag past the spine", "next", 700, 380, 0, false, true],
    ["slow drag short of the spine", "next", 700, 420, 0, false, false],
    ["flick short of the spine", "next", 700, 600, -0.8, false, true],
    ["flick too short to count", "next", 700, 680, -2, false, false],
    ["flick the other way at the end", "next", 700, 600, 0.8, false, false],
    ["back: slow drag past the spine", "prev", 100, 430, 0, false, true],
    ["back: flick", "prev", 100, 200, 0.5, false, true],
    ["back: short and slow", "prev", 100, 300, 0.05, false, false],
    ["one page: past its middle", "next", 760, 590, 0, true, true],
    ["one page: short of its middle", "next", 760, 610, 0, true, false],
    ["one page, back: past its middle", "prev", 420, 610, 0, true, true],
    ["one page, back: short of its middle", "prev", 420, 590, 0.1, true, false],
  ];
  for (const [name, heading, from, to, speed, single, turns] of cases) {
    const release = { heading, start: { x: from, y: 300 }, end: { x: to, y: 300 }, speed, book, single };
    assert.equal(turnsOnRelease(release), turns, name);
  }
});

test("the speed at release is taken over the last moments, not the whole gesture", () => {
  // A slow drag that ends in a quick flick, and a quick start that ends at rest.
  const flickAtEnd = [
    { x: 700, t: 0 },
    { x: 690, t: 400 },
    { x: 680, t: 800 },
    { x: 640, t: 850 },
    { x: 600, t: 900 },
  ];
  assert.ok(releaseSpeed(flickAtEnd) <= -0.7, String(releaseSpeed(flickAtEnd)));
  const restAtEnd = [
    { x: 700, t: 0 },
    { x: 500, t: 50 },
    { x: 500, t: 600 },
    { x: 500, t: 650 },
  ];
  assert.equal(releaseSpeed(restAtEnd), 0);
  // Two samples far apart still give a speed.
  assert.equal(
    releaseSpeed([
      { x: 0, t: 0 },
      { x: -100, t: 500 },
    ]),
    -0.2,
  );
  assert.equal(releaseSpeed([{ x: 0, t: 0 }]), 0);
});
