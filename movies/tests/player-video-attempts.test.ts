import { test } from "node:test";
import assert from "node:assert/strict";
import { VideoAttempts, type AttemptPolicy, type AttemptSteps, type AttemptTimers } from "../src/player/media/videoAttempts";

const policy: AttemptPolicy = { attempts: 2, backoffMs: 1000, patienceMs: 10000 };

/** A clock the test moves by hand, and a log of what the machine asked of the video. */
function rig(overrides: Partial<AttemptSteps> = {}) {
  let now = 0;
  let nextId = 1;
  const pending = new Map<number, { at: number; run: () => void }>();
  const timers: AttemptTimers = {
    set(run, ms) {
      const id = nextId++;
      pending.set(id, { at: now + ms, run });
      return id;
    },
    clear(handle) {
      pending.delete(handle as number);
    },
  };
  const log: string[] = [];
  const steps: AttemptSteps = {
    start: (n) => log.push(`start ${n}`),
    stop: (n) => log.push(`stop ${n}`),
    gaveUp: (reason) => log.push(`gave up: ${reason}`),
    ...overrides,
  };
  const machine = new VideoAttempts(steps, policy, timers);
  const advance = (ms: number) => {
    const until = now + ms;
    for (;;) {
      const due = [...pending.entries()].filter(([, t]) => t.at <= until).sort((a, b) => a[1].at - b[1].at)[0];
      if (!due) break;
      pending.delete(due[0]);
      now = due[1].at;
      due[1].run();
    }
    now = until;
  };
  return { machine, log, advance, pending };
}

test("a video the pipeline gives up on is tried twice, with a pause between, then gives up for good", () => {
  const { machine, log, advance, pending } = rig();
  machine.begin();
  machine.begin(); // entering the page again does not start another attempt
  assert.deepEqual(log, ["start 1"]);
  machine.failed(1, "Failed to push buffer");
  assert.equal(machine.phase, "resting");
  advance(999);
  assert.deepEqual(log, ["start 1", "stop 1"], "the second attempt waits for the pause");
  advance(1);
  assert.deepEqual(log, ["start 1", "stop 1", "start 2"]);
  machine.failed(2, "Failed to push buffer");
  assert.equal(machine.phase, "failed");
  assert.deepEqual(log.slice(3), ["stop 2", "gave up: Failed to push buffer"]);
  advance(10 * 60 * 1000);
  assert.equal(log.length, 5, "nothing more happens by itself");
  assert.equal(pending.size, 0, "no timer is left running");
});

test("an attempt that shows no progress fails at the deadline; progress moves it, the first frame ends it", () => {
  const { machine, log, advance } = rig();
  machine.begin();
  advance(9000);
  machine.progress(1); // bytes arrived
  advance(9999);
  assert.equal(machine.phase, "trying", "progress moved the deadline");
  advance(1);
  assert.equal(machine.phase, "resting", "ten seconds without progress fail the attempt");
  assert.equal(machine.reason, "nothing arrived in time");
  advance(1000);
  machine.drawn(2);
  advance(60 * 60 * 1000);
  assert.equal(machine.phase, "drawn", "a drawn video is not timed out (a paused one may wait for ever)");
  assert.deepEqual(log, ["start 1", "stop 1", "start 2"]);
});

test("reports of an attempt that was let go change nothing", () => {
  const { machine, log, advance } = rig();
  machine.begin();
  machine.failed(1, "first");
  advance(1000);
  for (const late of [() => machine.failed(1, "late error"), () => machine.drawn(1), () => machine.progress(1)]) late();
  assert.equal(machine.phase, "trying");
  assert.equal(machine.attempt, 2);
  advance(9999);
  assert.equal(machine.phase, "trying", "a late progress of attempt 1 did not move attempt 2's deadline");
  advance(1);
  assert.deepEqual(log, ["start 1", "stop 1", "start 2", "stop 2", "gave up: nothing arrived in time"]);
});

test("a start that throws counts as a failed attempt, and the machine still settles", () => {
  let starts = 0;
  const { machine, log, advance } = rig({
    start: () => {
      starts++;
      throw new Error("createPlayer refused");
    },
  });
  machine.begin();
  assert.equal(machine.phase, "resting");
  advance(1000);
  assert.equal(starts, 2);
  assert.equal(machine.phase, "failed");
  assert.deepEqual(log, ["stop 1", "stop 2", "gave up: createPlayer refused"]);
});

test("a teardown or a message that throws leaves the machine settled", () => {
  const { machine, advance } = rig({
    stop: () => {
      throw new Error("SourceBuffer removed");
    },
    gaveUp: () => {
      throw new Error("no panel");
    },
  });
  machine.begin();
  machine.failed(1, "x");
  advance(1000);
  machine.failed(2, "x");
  assert.equal(machine.phase, "failed");
  assert.equal(machine.retry(), true, "play still reaches a video whose teardown threw");
});

test("play on a video that gave up tries once more, and only once", () => {
  const { machine, log, advance } = rig();
  assert.equal(machine.retry(), false, "nothing to try again before a failure");
  machine.begin();
  machine.failed(1, "a");
  assert.equal(machine.retry(), false, "not while resting");
  advance(1000);
  machine.failed(2, "b");
  log.length = 0;
  assert.equal(machine.retry(), true);
  assert.equal(machine.retry(), false, "a second press while trying starts nothing");
  assert.deepEqual(log, ["start 3"]);
  machine.failed(3, "c");
  advance(60 * 1000);
  assert.deepEqual(log, ["start 3", "stop 3", "gave up: c"], "no pause and second attempt after a press");
  assert.equal(machine.retry(), true, "each press is one more attempt");
  machine.drawn(4);
  assert.equal(machine.phase, "drawn");
});

test("a video that fails while playing uses the same two attempts", () => {
  const { machine, log, advance } = rig();
  machine.begin();
  machine.drawn(1);
  machine.failed(1, "Failed to push buffer");
  advance(1000);
  machine.drawn(2);
  machine.failed(2, "Failed to push buffer");
  assert.equal(machine.phase, "failed");
  assert.deepEqual(log, ["start 1", "stop 1", "start 2", "stop 2", "gave up: Failed to push buffer"]);
});

test("a page let go stops its video wherever it stands, and nothing starts afterwards", () => {
  const cases: Array<[string, (m: VideoAttempts, advance: (ms: number) => void) => void, string[]]> = [
    ["trying", () => undefined, ["start 1", "stop 1"]],
    ["drawn", (m) => m.drawn(1), ["start 1", "stop 1"]],
    ["resting", (m) => m.failed(1, "x"), ["start 1", "stop 1"]],
    ["failed", (m, advance) => (m.failed(1, "x"), advance(1000), m.failed(2, "x")), ["start 1", "stop 1", "start 2", "stop 2", "gave up: x"]],
  ];
  for (const [phase, reach, expected] of cases) {
    const { machine, log, advance, pending } = rig();
    machine.begin();
    reach(machine, advance);
    assert.equal(machine.phase, phase);
    machine.dispose();
    advance(60 * 60 * 1000);
    machine.failed(machine.attempt, "late");
    assert.equal(machine.retry(), false, phase);
    assert.deepEqual(log, expected, phase);
    assert.equal(pending.size, 0, `${phase}: no timer is left running`);
  }
});

test("a video held back shows its play control at once and starts only when play is pressed", () => {
  const { machine, log, advance } = rig();
  machine.holdBack("the engine stopped here");
  machine.begin(); // arriving at the page starts nothing
  advance(60 * 1000);
  assert.deepEqual(log, ["gave up: the engine stopped here"]);
  assert.equal(machine.retry(), true);
  assert.deepEqual(log.slice(1), ["start 1"]);
  machine.failed(1, "again");
  assert.deepEqual(log.slice(2), ["stop 1", "gave up: again"], "a press is one attempt, as after giving up");
  // Once an attempt is under way, holding back changes nothing.
  const started = rig();
  started.machine.begin();
  started.machine.holdBack("late");
  assert.equal(started.machine.phase, "trying");
  assert.deepEqual(started.log, ["start 1"]);
});
