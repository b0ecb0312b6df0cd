#!/usr/bin/env python3
"""Benchmark of the published magazine's player movie in the real web engine.

  player-bench.py --movie KovirunMovie.html [OTHER.html ...] --magazines DIR10 DIR1000 [--rounds 3]
                  [--cache-model document-viewer] [--compositing no-gl]

Each DIR is a magazine folder (tools/sample-magazine.mjs --plain); several movies (a build to
compare with) are played in turn on each magazine. In rounds that interleave the sizes and the
movies: the time from starting the engine to the first drawn cover, the same from navigation start
inside the page, and when the description had been read (the movie's "kovi:description-read"
mark); the frame times (requestAnimationFrame deltas) of 50 page turns; the PSS of the engine's
processes at the first spread, after the turns, at page 500 and at page 1,000 (where the magazine
has them), with each process's share in the JSON lines. Between two turns the driver waits until
the spread and its neighbours are drawn, and a quarter of a second more. Prints one JSON line per
measurement and a summary table in Markdown. Needs a display (run under xvfb-run).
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
  const result = { drawnMs, readMs, spreads: book.total, pss: {}, frames: [] };
  result.pss.first = await measurePss("first");

  // 50 page turns, forward, back at the end; the frames of each turn are recorded.
  let direction = "next";
  for (let turn = 0; turn < __TURNS__; turn++) {
    if (direction === "next" && book.spread >= book.total - 1) direction = "previous";
    if (direction === "previous" && book.spread <= 0) direction = "next";
    const before = book.spread;
    book.turn(direction);
    let last = performance.now();
    while (book.turning || book.flip.getState() !== "read" || book.spread === before) {
      await frame();
      const now = performance.now();
      result.frames.push(now - last);
      last = now;
      if (result.frames.length > 100000) break;
    }
    // A reader looks at the spread before turning on: its pictures and its neighbours' are in.
    await Promise.all(window.koviReader.bookForTests.views().map((v) => v.drawn));
    await sleep(250);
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
        out = subprocess.run(
            [sys.executable, HARNESS, "--payload-dir", magazine, "--movie", movie,
             "--driver", driver, "--timeout", "900", "--cache-model", cache_model],
            capture_output=True, text=True, check=False,
            env=dict(os.environ, KOVI_HARNESS_NO_GPU="1" if compositing == "no-gl" else "")).stdout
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
        raise SystemExit(f"no result for {magazine}:\n{out[-3000:]}")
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
    parser.add_argument("--turns", type=int, default=50)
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
            r = run_one(movie, magazine, args.turns, args.cache_model, args.compositing)
            r["round"] = round_no
            r["movie"] = name_of[movie]
            r["magazine"] = os.path.basename(magazine.rstrip("/"))
            r["load"] = os.getloadavg()[0]
            frames = r.pop("frames")
            r["frameMedianMs"] = round(statistics.median(frames), 2)
            r["frameP95Ms"] = round(percentile(frames, 95), 2)
            r["frameCount"] = len(frames)
            print(json.dumps(r), flush=True)
            runs[(movie, magazine)].append(r)

    print("\n| movie | magazine | spreads | start to drawn cover, s | in page: description read, s "
          "| in page: drawn, s | frame median, ms | frame p95, ms | PSS first spread, MiB "
          "| PSS after turns, MiB | PSS page 500, MiB | PSS page 1,000, MiB |")
    print("|---|---|---|---|---|---|---|---|---|---|---|---|")
    for (movie, magazine), rs in runs.items():
        def med(key, sub=None):
            values = [(r[key][sub] if sub else r[key]) for r in rs if (r[key].get(sub) if sub else r.get(key)) is not None]
            return statistics.median(values) if values else None
        mib = lambda kib: "-" if kib is None else f"{kib / 1024:.0f}"
        seconds = lambda ms: "-" if ms is None else f"{ms / 1000:.2f}"
        print(f"| {name_of[movie]} | {os.path.basename(magazine.rstrip('/'))} | {rs[0]['spreads']} "
              f"| {med('startToDrawnS'):.2f} | {seconds(med('readMs'))} | {seconds(med('drawnMs'))} "
              f"| {med('frameMedianMs'):.1f} | {med('frameP95Ms'):.1f} | {mib(med('pss', 'first'))} "
              f"| {mib(med('pss', 'afterTurns'))} | {mib(med('pss', 'page500'))} | {mib(med('pss', 'page1000'))} |")


if __name__ == "__main__":
    main()
