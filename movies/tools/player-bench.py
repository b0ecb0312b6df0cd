#!/usr/bin/env python3
"""Benchmark of the published magazine's player movie in the real web engine.

  player-bench.py --movie KovirunMovie.html [OTHER.html ...] --magazines DIR10 DIR1000 [--rounds 3]
                  [--cache-model document-viewer] [--compositing no-gl]

Each DIR is a magazine folder (tools/sample-magazine.mjs --plain); several movies (a build to
compare with) are played in turn on each magazine. In rounds that interleave the sizes and the
movies: the time from starting the engine to the first drawn cover, the same from navigation start
inside the page, and when the description had been read (the movie's "kovi:description-read"
mark); for the same mix of turns in every magazine, soft turns among the first inside spreads and
cover turns over the front cover, the engine's CPU time per turn (the scheduler's count over the
threads of the web and network processes, from the turn's start until the page lies flat) and
the frames meanwhile; the PSS of the engine's
processes at the first spread, after the turns, at page 500 and at page 1,000 (where the magazine
has them), with each process's share in the JSON lines. Between two turns the driver waits until
the spread and its neighbours are drawn, and a quarter of a second more. Prints one JSON line per
measurement, a summary table in Markdown with every round, and each magazine's turns against the
one before it in --magazines (give the blank reference first: blank, 10 pages, 1,000 pages). Needs a display (run under xvfb-run).
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
HARNESS = os.path.join(HERE, "webkit-harness.py")

DRIVER = r"""
(async () => {
  const send = (name, value) => window.kovi.fscommand(name, JSON.stringify(value));
  const frame = () => new Promise((r) => requestAnimationFrame(r));
  const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
  let pss = null;
  const setVariable = window.kovi.setVariable;
  window.kovi.setVariable = (name, value) => {
    if (name === "harness.pss") pss = Number(value);
    else if (name === "harness.cpu") cpuAnswer(JSON.parse(value));
    else if (setVariable) setVariable(name, value);
  };
  const measurePss = async (label) => {
    pss = null;
    await sleep(1500);
    window.kovi.fscommand("harness:pss", label);
    while (pss === null) await sleep(20);
    return pss;
  };
  while (!document.documentElement.dataset.drawn) await frame();
  const drawnMs = performance.now();
  const readMs = performance.getEntriesByName("kovi:description-read")[0]?.startTime ?? null;
  const book = window.koviReader.bookForTests;
  const result = { drawnMs, readMs, spreads: book.total, pss: {} };
  result.pss.first = await measurePss("first");

  // The same mix of turns in every magazine, by kind: soft turns among the first inside spreads
  // (1 to 4, forward and back), cover turns over the front cover (0 and 1). Per turn, the engine's
  // CPU time from the turn's start until the page lies flat, and the frames meanwhile.
  let cpuAnswer = null;
  const cpu = () => new Promise((resolve) => {
    cpuAnswer = resolve;
    window.kovi.fscommand("harness:cpu", "");
  });
  const settle = async () => {
    // A reader looks at the spread before turning on: its pictures and its neighbours' are in.
    await Promise.all(window.koviReader.bookForTests.views().map((v) => v.drawn));
    await sleep(250);
  };
  const landed = async (before, frames) => {
    let last = performance.now();
    while (book.turning || book.flip.getState() !== "read" || book.spread === before) {
      await frame();
      const now = performance.now();
      frames.push(now - last);
      last = now;
      if (frames.length > 100000) break;
    }
  };
  const innerLast = Math.min(4, book.total - 2);
  result.turns = {};
  for (const [kind, low, high] of [["soft", 1, innerLast], ["cover", 0, 1]]) {
    const record = { engineMs: [], hostMs: [], frames: [] };
    result.turns[kind] = record;
    if (high <= low) continue;
    book.go(low);
    await landed(-1, []);
    await settle();
    let direction = "next";
    for (let turn = 0; turn < __TURNS__; turn++) {
      if (direction === "next" && book.spread >= high) direction = "previous";
      if (direction === "previous" && book.spread <= low) direction = "next";
      const before = book.spread;
      const start = await cpu();
      book.turn(direction);
      await landed(before, record.frames);
      const end = await cpu();
      record.engineMs.push(end.engine - start.engine);
      record.hostMs.push(end.host - start.host);
      await settle();
    }
  }
  result.pss.afterTurns = await measurePss("afterTurns");

  const spreadOfPage = (n) => book.spreads.findIndex((s) => s.sides.some((d) => d.number === n));
  for (const page of [500, 1000]) {
    const at = spreadOfPage(page);
    if (at < 0) continue;
    book.go(at);
    // Read on a little from there, as a reader would.
    for (let i = 0; i < 4; i++) {
      const before = book.spread;
      book.turn(i % 2 ? "previous" : "next");
      while (book.turning || book.flip.getState() !== "read") await frame();
      await sleep(50);
    }
    result.pss["page" + page] = await measurePss("page" + page);
  }
  result.filled = book.filledSpreads.length;
  result.shells = document.querySelectorAll(".k-shell").length;
  window.kovi.fscommand("harness:exit", JSON.stringify(result));
})();
"""


def run_one(movie, magazine, turns, cache_model, compositing):
    with tempfile.NamedTemporaryFile("w", suffix=".js", delete=False) as f:
        f.write(DRIVER.replace("__TURNS__", str(turns)))
        driver = f.name
    try:
        run = subprocess.run(
            [sys.executable, HARNESS, "--payload-dir", magazine, "--movie", movie,
             "--driver", driver, "--timeout", "900", "--cache-model", cache_model],
            capture_output=True, text=True, check=False,
            env=dict(os.environ, KOVI_HARNESS_NO_GPU="1" if compositing == "no-gl" else ""))
        out = run.stdout
    finally:
        os.unlink(driver)
    drawn_at = None
    result = None
    processes, kinds = {}, {}
    for line in out.splitlines():
        try:
            event = json.loads(line)
        except ValueError:
            continue
        if event.get("command") == "koviDrawn" and drawn_at is None:
            drawn_at = event["t"]
        if event.get("event") == "pss":
            processes[event["label"]] = event.get("processes", {})
            kinds[event["label"]] = event.get("kinds", {})
        if event.get("event") == "exit":
            result = json.loads(event["text"])
    if result is None:
        raise RuntimeError(f"no result for {magazine} (exit status {run.returncode}):\n"
                           f"{out[-1500:]}\n{run.stderr[-1500:]}")
    result["startToDrawnS"] = drawn_at
    result["pssByProcess"] = processes
    result["pssByKind"] = kinds
    return result


def percentile(values, p):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(round(p / 100 * (len(ordered) - 1))))]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--movie", nargs="+", required=True, help="one or more builds of the movie")
    parser.add_argument("--magazines", nargs="+", required=True)
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--turns", type=int, default=30, help="turns of each kind")
    parser.add_argument("--cache-model", default="document-viewer", help="the players' choice by default")
    parser.add_argument("--compositing", choices=["gl", "no-gl"], default="gl",
                        help="with GL, or without as the suite's programs draw")
    args = parser.parse_args()

    # A movie is named by its folder, so that two builds of KovirunMovie.html tell apart.
    name_of = {m: os.path.basename(os.path.dirname(os.path.abspath(m))) for m in args.movie}
    cases = [(movie, magazine) for magazine in args.magazines for movie in args.movie]
    runs = {case: [] for case in cases}
    for round_no in range(args.rounds):
        order = cases if round_no % 2 == 0 else list(reversed(cases))
        for movie, magazine in order:
            try:
                r = run_one(movie, magazine, args.turns, args.cache_model, args.compositing)
            except RuntimeError as failure:
                # Said, and played once more: a round stands only when every case has its result.
                print(f"# {failure}", file=sys.stderr, flush=True)
                r = run_one(movie, magazine, args.turns, args.cache_model, args.compositing)
            r["round"] = round_no
            r["movie"] = name_of[movie]
            r["magazine"] = os.path.basename(magazine.rstrip("/"))
            r["load"] = os.getloadavg()[0]
            for kind, record in r.pop("turns").items():
                frames = record.pop("frames")
                r[kind] = {
                    "turns": len(record["engineMs"]),
                    # The engine's CPU per turn, mean over the round's turns of this kind.
                    "engineMs": round(statistics.mean(record["engineMs"]), 2) if record["engineMs"] else None,
                    "hostMs": round(statistics.mean(record["hostMs"]), 2) if record["hostMs"] else None,
                    "frameMedianMs": round(statistics.median(frames), 2) if frames else None,
                    "framesPerTurn": round(len(frames) / max(1, len(record["engineMs"])), 1),
                    # The same per frame drawn: a loaded machine drops frames, and a dropped frame
                    # is work the engine did not do.
                    "engineMsPerFrame": round(sum(record["engineMs"]) / len(frames), 2) if frames else None,
                }
            print(json.dumps(r), flush=True)
            runs[(movie, magazine)].append(r)

    mib = lambda kib: "-" if kib is None else f"{kib / 1024:.0f}"
    seconds = lambda ms: "-" if ms is None else f"{ms / 1000:.2f}"
    fixed = lambda v: "-" if v is None else f"{v:.1f}"
    kinds = ("soft", "cover")

    def med(rs, key, sub=None):
        values = [(r[key].get(sub) if sub else r.get(key)) for r in rs]
        values = [v for v in values if v is not None]
        return statistics.median(values) if values else None

    def rounds_of(rs, kind):
        return " ".join(fixed(r[kind]["engineMs"]) for r in rs)

    print("\n| movie | magazine | spreads | start to drawn cover, s | in page: drawn, s "
          "| soft turn: engine CPU, ms (every round) | soft: median | soft: frames a turn, CPU a frame ms "
          "| cover turn: engine CPU, ms (every round) | cover: median | cover: frames a turn, CPU a frame ms "
          "| PSS first spread, MiB | PSS after turns, MiB | PSS page 1,000, MiB |")
    print("|---|---|---|---|---|---|---|---|---|---|---|---|---|---|")
    for (movie, magazine), rs in runs.items():
        cells = []
        for kind in kinds:
            cells += [rounds_of(rs, kind), fixed(med(rs, kind, "engineMs")),
                      f"{fixed(med(rs, kind, 'framesPerTurn'))}, {fixed(med(rs, kind, 'engineMsPerFrame'))}"]
        print(f"| {name_of[movie]} | {os.path.basename(magazine.rstrip('/'))} | {rs[0]['spreads']} "
              f"| {med(rs, 'startToDrawnS'):.2f} | {seconds(med(rs, 'drawnMs'))} | " + " | ".join(cells) +
              f" | {mib(med(rs, 'pss', 'first'))} | {mib(med(rs, 'pss', 'afterTurns'))} "
              f"| {mib(med(rs, 'pss', 'page1000'))} |")

    # Each magazine against the one before it in --magazines, round by round (both played in the
    # same round) and of the medians: engine CPU a turn and a frame, above 1 means dearer.
    print("\n| movie | magazine | against | kind | a turn: every round | a turn: of the medians "
          "| a frame: every round | a frame: of the medians |")
    print("|---|---|---|---|---|---|---|---|")
    for movie in args.movie:
        for before, after in zip(args.magazines, args.magazines[1:]):
            a, b = runs[(movie, after)], runs[(movie, before)]
            for kind in kinds:
                cells = []
                for key in ("engineMs", "engineMsPerFrame"):
                    pairs = [(x[kind][key], y[kind][key]) for x, y in zip(a, b)]
                    cells.append(" ".join(f"{x / y:.2f}" for x, y in pairs if x is not None and y))
                    ma, mb = med(a, kind, key), med(b, kind, key)
                    cells.append(f"{ma / mb:.2f}" if ma is not None and mb else "-")
                print(f"| {name_of[movie]} | {os.path.basename(after.rstrip('/'))} "
                      f"| {os.path.basename(before.rstrip('/'))} | {kind} | " + " | ".join(cells) + " |")

if __name__ == "__main__":
    main()
