#!/usr/bin/env python3
"""Start of a published magazine against the floor: the same movie loaded from a folder.

  player_start_bench.py --build BUILD_DIR --magazines DIR [DIR ...] [--rounds 3] [--settle 1.5]

Each DIR is a magazine folder (movies/tools/sample-magazine.mjs --plain). It is packed as a project
archive and published with BUILD_DIR/stage/Kovidesk --publish; the floor is
BUILD_DIR/bench/player_start_floor, a bare frame with the same movie host loading the player's
own movie (BUILD_DIR/Kovirun/KovirunMovie.html, the one the published program carries) from the
magazine folder. Every round runs, in turn, the floor and the published magazine for every folder
(one unrecorded warm-up round first, so that both read from a warm page cache). Measured from
just before the process is started: the first answered request and the first answered file of
the magazine (the published player's KOVIRUN_TRACE lines) and the movie's "koviDrawn" (both
programs); then, SETTLE seconds after "koviDrawn", the PSS summed over the program and every
process below it (the web engine's processes), from /proc/PID/smaps_rollup. Prints one JSON line
per run, the load average before and after, and a Markdown table of the medians. Needs a display;
without one it runs itself under xvfb-run.
"""
import argparse
import io
import json
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import zipfile

FLOOR_MOVIE = "player-start-floor-movie.html"


def pack_project(folder, archive):
    """A project archive as the maker saves one: every media folder a nested archive."""
    with zipfile.ZipFile(archive, "w") as z:
        z.write(os.path.join(folder, "koviInfo.xml"), "koviInfo.xml")
        for library in ("pictureLib", "videos", "audios", "buttonTempletes"):
            path = os.path.join(folder, library)
            if not os.path.isdir(path) or not os.listdir(path):
                continue
            nested = io.BytesIO()
            with zipfile.ZipFile(nested, "w", zipfile.ZIP_STORED) as inner:
                for name in sorted(os.listdir(path)):
                    inner.write(os.path.join(path, name), name)
            z.writestr(f"{library}.zip", nested.getvalue())


def parent_of(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            line = f.read()
    except OSError:
        return 0
    return int(line[line.rfind(")") + 2:].split()[1])


def pss_kib(pid):
    try:
        with open(f"/proc/{pid}/smaps_rollup") as f:
            for line in f:
                if line.startswith("Pss:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def tree_pss(root):
    """PSS (KiB) of root and every process below it, and each process's share."""
    shares = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        pid = int(entry)
        up = pid
        while up > 1 and up != root:
            up = parent_of(up)
        if up == root:
            try:
                with open(f"/proc/{pid}/comm") as f:
                    name = f.read().strip()
            except OSError:
                continue
            shares[f"{name}:{pid}"] = pss_kib(pid)
    return sum(shares.values()), shares


def run_once(command, env, settle, timeout):
    """Starts command; returns the trace points (ms from start) and the PSS at settle s after drawn."""
    marks = {}
    drawn = threading.Event()
    start = time.time_ns()
    process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                               start_new_session=True, text=True)

    def read():
        for line in process.stderr:
            parts = line.split()
            if len(parts) >= 3 and parts[0] in ("kovirun-trace", "floor-trace"):
                marks.setdefault(parts[2], (int(parts[1]) - start) / 1e6)
                if parts[2] == "drawn":
                    drawn.set()

    reader = threading.Thread(target=read, daemon=True)
    reader.start()
    try:
        if not drawn.wait(timeout):
            raise RuntimeError(f"{command[0]}: no koviDrawn within {timeout} s")
        time.sleep(settle)
        pss, shares = tree_pss(process.pid)
    finally:
        try:
            os.killpg(process.pid, signal.SIGTERM)
            process.wait(10)
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
            process.wait()
        except ProcessLookupError:
            pass
    return marks, pss, shares


def load():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--magazines", nargs="+", required=True)
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--settle", type=float, default=1.5)
    parser.add_argument("--timeout", type=float, default=180)
    args = parser.parse_args()
    if not os.environ.get("DISPLAY"):
        os.execvp("xvfb-run", ["xvfb-run", "-a", "-s", "-screen 0 1280x800x24",
                               sys.executable, *sys.argv])

    build = os.path.abspath(args.build)
    maker = os.path.join(build, "stage", "Kovidesk")
    floor = os.path.join(build, "bench", "player_start_floor")
    movie = os.path.join(build, "Kovirun", "KovirunMovie.html")
    work = tempfile.mkdtemp(prefix="player-start-")
    cases = []  # (label, magazine, command, env)
    try:
        for folder in args.magazines:
            folder = os.path.abspath(folder)
            name = os.path.basename(folder.rstrip("/"))
            archive = os.path.join(work, name + ".kvd")
            pack_project(folder, archive)
            subprocess.run([maker, "--publish", archive, "--output", os.path.join(work, name)],
                           check=True, stdout=subprocess.DEVNULL)
            os.remove(archive)
            published = os.path.join(work, name + ".exe")
            shutil.copyfile(movie, os.path.join(folder, FLOOR_MOVIE))
            size = os.path.getsize(published)
            cases.append((f"floor {name}", name, [floor, folder, FLOOR_MOVIE], dict(os.environ)))
            cases.append((f"published {name} ({size / 2**20:.0f} MiB)", name, [published],
                          dict(os.environ, KOVIRUN_TRACE="1")))

        results = {label: [] for label, *_ in cases}
        print(json.dumps({"load_before": load()}), flush=True)
        for round_number in range(args.rounds + 1):
            order = cases if round_number % 2 == 0 else cases[::-1]
            for label, _, command, env in order:
                marks, pss, shares = run_once(command, env, args.settle, args.timeout)
                record = {"round": round_number, "case": label, "marks_ms": marks,
                          "pss_kib": pss, "shares": shares}
                if round_number == 0:
                    record["warm_up"] = True
                else:
                    results[label].append(record)
                print(json.dumps(record), flush=True)
        print(json.dumps({"load_after": load()}), flush=True)

        def median(label, key):
            values = [r["marks_ms"].get(key) for r in results[label]]
            values = [v for v in values if v is not None]
            return statistics.median(values) if values else None

        fmt = lambda v: "-" if v is None else f"{v:.0f} ms"
        print(f"\n| program | first request | first magazine file | koviDrawn | PSS with web processes |"
              f"\n|---|---|---|---|---|")
        drawn = {}
        for label, _, _, _ in cases:
            pss = statistics.median(r["pss_kib"] for r in results[label])
            drawn[label] = median(label, "drawn")
            print(f"| {label} | {fmt(median(label, 'first-request'))} | "
                  f"{fmt(median(label, 'first-file'))} | {fmt(drawn[label])} | {pss / 1024:.0f} MiB |")
        print()
        # Each round's published run against the floor of the same round, then the median.
        for floor_case, published_case in zip(cases[::2], cases[1::2]):
            ratios = [p["marks_ms"]["drawn"] / f["marks_ms"]["drawn"]
                      for f, p in zip(results[floor_case[0]], results[published_case[0]])]
            print(f"{published_case[1]}: start to koviDrawn, published / floor: median of the "
                  f"rounds' ratios {statistics.median(ratios):.2f}, ratio of the medians "
                  f"{drawn[published_case[0]] / drawn[floor_case[0]]:.2f}")
    finally:
        for folder in args.magazines:
            try:
                os.remove(os.path.join(os.path.abspath(folder), FLOOR_MOVIE))
            except OSError:
                pass
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
