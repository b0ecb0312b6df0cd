import { test } from "node:test";
import assert from "node:assert/strict";
import { PageWindow, windowAround } from "../src/player/pageWindow";

test("the window keeps the spread being read and its neighbours, clamped to the magazine", () => {
  const cases: Array<[number, number, number, [number, number]]> = [
    [0, 10, 1, [0, 1]],
    [5, 10, 1, [4, 6]],
    [9, 10, 1, [8, 9]],
    [15, 10, 1, [8, 9]],
    [-3, 10, 1, [0, 1]],
    [0, 1, 1, [0, 0]],
    [500, 1000, 2, [498, 502]],
  ];
  for (const [current, total, radius, [first, last]] of cases) {
    assert.deepEqual(windowAround(current, total, radius), { first, last }, `${current}/${total}`);
  }
  assert.deepEqual(windowAround(0, 0, 1), { first: 0, last: -1 });
});

function recorder() {
  const live = new Set<number>();
  const log: string[] = [];
  return {
    live,
    log,
    content: {
      fill(i: number) {
        assert.ok(!live.has(i), `spread ${i} filled twice`);
        live.add(i);
        log.push(`+${i}`);
      },
      empty(i: number) {
        assert.ok(live.has(i), `spread ${i} emptied while empty`);
        live.delete(i);
        log.push(`-${i}`);
      },
    },
  };
}

test("turning through a long magazine keeps at most three spreads filled", () => {
  const r = recorder();
  const window = new PageWindow(r.content, 1);
  let most = 0;
  for (let spread = 0; spread < 1000; spread++) {
    window.moveTo(spread, 1000);
    most = Math.max(most, r.live.size);
    assert.ok(r.live.has(spread));
  }
  assert.equal(most, 3);
  assert.deepEqual(window.filled, [998, 999]);
});

test("moving fills the spread being read first, empties before filling, and jumps cleanly", () => {
  const r = recorder();
  const window = new PageWindow(r.content, 1);
  window.moveTo(5, 100);
  assert.deepEqual(r.log, ["+5", "+4", "+6"]);
  r.log.length = 0;
  window.moveTo(6, 100);
  assert.deepEqual(r.log, ["-4", "+7"]);
  r.log.length = 0;
  const moved = window.moveTo(60, 100);
  assert.deepEqual(moved.emptied, [5, 6, 7]);
  assert.deepEqual(moved.filled, [60, 59, 61]);
  assert.deepEqual(r.log.slice(0, 3), ["-5", "-6", "-7"]);
  window.clear();
  assert.equal(r.live.size, 0);
});
