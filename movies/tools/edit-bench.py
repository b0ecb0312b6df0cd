#!/usr/bin/env python3
"""Benchmark of the editing movie in the real web engine (WebKitGTK under Xvfb).

Lays a resources folder with the built editing movie and a generated 300-page description, plays
the movie in the WebKit harness (movies/tools/webkit-harness.py) with edit-bench-driver.js, and
drags with the real mouse (xdotool) when the driver asks. Prints the driver's results as JSON.

  edit-bench.py --movie PATH/koviFlashMake.swf [--display :N] [--harness PATH]

Without --display it starts its own Xvfb on the first free display from :90.
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from xsession import harness_origin, virtual_display  # noqa: E402

PAGES = 300


def element(kind, i, x, y, w, h):
    name = "" if kind == "text" else "pictureLib\\p%d.jpg" % (i % 4)
    common = f'<commonAttribute id="e{i}" name="{name}" x="{x}" y="{y}" width="{w}" height="{h}"/>'
    if kind == "text":
        return (f'<element elementType="text">{common}<textAttribute size="14" color="#333333"/>'
                f'<content>第 {i} 段文字，杂志的正文在这里。</content></element>')
    return f'<element elementType="picture">{common}</element>'


def description():
    """300 pages: the first spread with 20 elements a page, page 3 with one, the rest with 8."""
    pages = []
    n = 0
    for p in range(PAGES):
        count = 20 if p < 2 else (1 if p == 2 else (0 if p == 3 else 8))
        els = []
        for k in range(count):
            n += 1
            kind = "text" if k % 3 == 2 else "picture"
            els.append(element(kind, n, 10 + (k % 5) * 76, 10 + (k // 5) * 130, 70, 110))
        pages.append(f'<page letfBg="pictureLib\\bg.jpg" rightBg="" musicBg="">{"".join(els)}</page>')
    return ('<?xml version="1.0" encoding="utf-8"?>\n<magazine version="1" pageWidth="400" pageHeight="560">'
            '<coverPage letfBg="" rightBg="pictureLib\\bg.jpg" musicBg=""/>'
            f'<pages>{"".join(pages)}</pages><backCover letfBg="" rightBg="" musicBg=""/></magazine>')


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--movie", required=True)
    parser.add_argument("--display")
    parser.add_argument("--harness", default=os.path.join(HERE, "webkit-harness.py"))
    args = parser.parse_args()

    work = tempfile.mkdtemp(prefix="kovi-edit-bench-")
    res = os.path.join(work, "res")
    os.makedirs(os.path.join(res, "pictureLib"))
    shutil.copy(args.movie, os.path.join(res, "koviFlashMake.swf"))
    for i, colour in enumerate(["tomato", "gold", "steelblue", "seagreen"]):
        subprocess.run(["convert", "-size", "300x400", f"xc:{colour}", os.path.join(res, "pictureLib", f"p{i}.jpg")], check=True)
    subprocess.run(["convert", "-size", "400x560", "gradient:white-wheat", os.path.join(res, "pictureLib", "bg.jpg")], check=True)
    with open(os.path.join(res, "koviInfo.xml"), "w", encoding="utf-8") as f:
        f.write(description())

    with virtual_display(args.display) as env:
        try:
            return run(args, res, env)
        finally:
            shutil.rmtree(work, ignore_errors=True)


def run(args, res, env):
    harness = None
    try:
        harness = subprocess.Popen([sys.executable, args.harness, "--resources", res, "--movie", "koviFlashMake.swf",
                                    "--driver", os.path.join(HERE, "edit-bench-driver.js"), "--size", "1280x800",
                                    "--timeout", "300"], stdout=subprocess.PIPE, env=env, text=True)
        window = None
        for line in harness.stdout:
            event = json.loads(line) if line.startswith("{") else {}
            if event.get("event") == "fscommand" and event["command"] == "bench:drag":
                where = json.loads(event["argument"])
                if window is None:
                    window = harness_origin(env)
                x, y = window[0] + int(where["x"]), window[1] + int(where["y"])
                xdo = lambda *a: subprocess.run(["xdotool", *map(str, a)], env=env, check=True)
                xdo("mousemove", x, y)
                time.sleep(0.2)
                xdo("mousedown", 1)
                # 150 small steps, about 120 per second: a steady drag across the page.
                for i in range(150):
                    xdo("mousemove", x + i * 2, y + (i % 40) - 20)
                    time.sleep(0.008)
                xdo("mouseup", 1)
            elif event.get("event") == "fscommand" and event["command"] == "bench:result":
                print(json.dumps(json.loads(event["argument"]), indent=2, ensure_ascii=False))
            elif event.get("event") in ("exit", "timeout"):
                if event.get("text", "").startswith("error"):
                    print(event["text"], file=sys.stderr)
                    return 1
                break
        return 0
    finally:
        if harness and harness.poll() is None:
            harness.terminate()


if __name__ == "__main__":
    sys.exit(main())
