#!/usr/bin/env python3
"""Checks the editing movie in the real web engine (WebKitGTK under Xvfb) with real mouse and keys.

Plays the built movie in the WebKit harness (movies/tools/webkit-harness.py) with
edit-check-driver.js, which plays the maker; this script does what the driver asks for: real
drags and keys (xdotool), writing koviInfo.xml, and screenshots for a person to look at.

  edit-check.py --movie PATH/koviFlashMake.swf [--shots DIR] [--harness PATH]

Exit status 0 when every check passed, 1 when one failed, 77 when the engine or Xvfb is missing.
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


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--movie", required=True)
    parser.add_argument("--shots")
    parser.add_argument("--harness", default=os.path.join(HERE, "webkit-harness.py"))
    args = parser.parse_args()
    for tool in ("Xvfb", "xdotool", "convert", "import"):
        if not shutil.which(tool):
            print(f"skipped: {tool} is missing")
            return 77
    if subprocess.run([sys.executable, "-c", "import gi; gi.require_version('WebKit2', '4.0')"],
                      capture_output=True).returncode != 0 or not os.path.exists(args.harness):
        print("skipped: no WebKitGTK for Python, or no harness")
        return 77

    work = tempfile.mkdtemp(prefix="kovi-edit-check-")
    res = os.path.join(work, "res")
    os.makedirs(os.path.join(res, "pictureLib"))
    shutil.copy(args.movie, os.path.join(res, "koviFlashMake.swf"))
    subprocess.run(["convert", "-size", "500x250", "gradient:#1e5799-#7db9e8", os.path.join(res, "pictureLib", "check.png")], check=True)
    with virtual_display() as env:
        try:
            return run(args, res, env)
        finally:
            shutil.rmtree(work, ignore_errors=True)


def run(args, res, env):
    # The driver finds the tools by their Chinese names: the movie speaks the source language.
    # Asked for by LANGUAGE, which the engine reads whatever locales the machine has; the locale
    # itself stays one every machine has, so that xdotool can type the Chinese words.
    env = {k: v for k, v in env.items() if k not in ("LC_ALL", "LC_MESSAGES")}
    env["LANGUAGE"] = "zh_CN"
    env["LANG"] = "C.UTF-8"
    harness = None
    status = 1
    try:
        harness = subprocess.Popen([sys.executable, args.harness, "--resources", res, "--movie", "koviFlashMake.swf",
                                    "--driver", os.path.join(HERE, "edit-check-driver.js"), "--size", "1280x800",
                                    "--timeout", "120"], stdout=subprocess.PIPE, env=env, text=True)
        xdo = lambda *a: subprocess.run(["xdotool", *map(str, a)], env=env, check=True)
        origin = None

        for line in harness.stdout:
            if not line.startswith("{"):
                continue
            event = json.loads(line)
            if event["event"] in ("exit", "timeout"):
                text = event.get("text", "timed out")
                print(text)
                status = 0 if text == "passed" else 1
                break
            if event["event"] != "fscommand" or not event["command"].startswith("check:"):
                continue
            kind, argument = event["command"][6:], event["argument"]
            if origin is None:
                origin = harness_origin(env)
            if kind == "drag":
                d = json.loads(argument)
                x, y = origin[0] + round(d["x"]), origin[1] + round(d["y"])
                # Each move is waited for (--sync); the steps of the drag come at a hand's pace.
                xdo("mousemove", "--sync", x, y)
                xdo("mousedown", 1)
                for i in range(1, 31):
                    xdo("mousemove", "--sync", x + round(d["dx"] * i / 30), y + round(d["dy"] * i / 30))
                    time.sleep(0.02)
                xdo("mouseup", 1)
            elif kind == "click":
                d = json.loads(argument)
                xdo("mousemove", "--sync", origin[0] + round(d["x"]), origin[1] + round(d["y"]))
                xdo("click", 1)
            elif kind == "keys":
                for key in json.loads(argument):
                    xdo("key", key)
            elif kind == "type":
                xdo("type", "--delay", "50", json.loads(argument))
            elif kind == "write":
                d = json.loads(argument)
                with open(os.path.join(res, d["name"]), "w", encoding="utf-8") as f:
                    f.write(d["text"])
            elif kind == "shot" and args.shots:
                os.makedirs(args.shots, exist_ok=True)
                subprocess.run(["import", "-window", "root", os.path.join(args.shots, f"edit-{json.loads(argument)}.png")], env=env)
            # Tells the movie the input was given: a key the editor does not use.
            xdo("key", "--clearmodifiers", "F12")
        return status
    finally:
        if harness and harness.poll() is None:
            harness.terminate()


if __name__ == "__main__":
    sys.exit(main())
