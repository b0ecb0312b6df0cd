#!/usr/bin/env python3
"""The player's words in the real web engine, as a screen reader hears them, in the language the
desktop asks for: English under an English LANG, Chinese under a Chinese one, another one or none.

  player_language_test.py KOVIRUN_MOVIE

KOVI_SHOTS=DIR keeps a picture of each case. Skips (exit 0 with a note) without a display or the
engine's Python bindings.
"""
import json
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
MOVIES = os.path.dirname(os.path.dirname(HERE))
HARNESS = os.path.join(MOVIES, "tools", "webkit-harness.py")
SAMPLE = os.path.join(MOVIES, "tools", "sample-magazine.mjs")
DRIVER = os.path.join(HERE, "language-driver.js")
PLAYER_MOVIE = None

ENGLISH = ["Table of contents", "Page thumbnails", "Search the magazine", "First page", "Previous page",
           "Go to page number", "Next page", "Last page", "Zoom out", "Zoom in", "Mute sound", "Full screen"]
CHINESE = ["杂志目录", "页面缩略图", "搜索杂志", "第一页", "上一页", "转到页码", "下一页", "最后一页", "缩小", "放大",
           "静音", "全屏"]
LOCALE_VARIABLES = ("LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG")


def missing_prerequisite():
    if not os.environ.get("DISPLAY"):
        return "no display"
    probe = subprocess.run([sys.executable, "-c", "import gi; gi.require_version('WebKit2', '4.0'); "
                            "gi.require_version('Soup', '2.4'); from gi.repository import WebKit2"], capture_output=True)
    return None if probe.returncode == 0 else "the web engine's Python bindings are not installed"


class PlayerLanguage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.TemporaryDirectory(prefix="kovi-language-")
        cls.magazine = os.path.join(cls.work.name, "magazine")
        subprocess.run(["node", SAMPLE, "--out", cls.magazine, "--pages", "4", "--plain"], check=True,
                       stdout=subprocess.DEVNULL)

    @classmethod
    def tearDownClass(cls):
        cls.work.cleanup()

    def words(self, name, variables):
        """What the player says under the desktop's locale `variables` (all others unset)."""
        env = {k: v for k, v in os.environ.items() if k not in LOCALE_VARIABLES}
        env.update(variables)
        driver = DRIVER
        shots = os.environ.get("KOVI_SHOTS")
        if shots:
            driver = os.path.join(self.work.name, f"driver-{name}.js")
            with open(driver, "w", encoding="utf-8") as f, open(DRIVER, encoding="utf-8") as source:
                f.write(f"window.KOVI_SHOT = {json.dumps(os.path.join(os.path.abspath(shots), name + '.png'))};\n")
                f.write(source.read())
        run = subprocess.run([sys.executable, HARNESS, "--payload-dir", self.magazine, "--movie", PLAYER_MOVIE,
                              "--driver", driver, "--timeout", "120"],
                             env=env, capture_output=True, text=True, timeout=180)
        for line in run.stdout.splitlines():
            try:
                event = json.loads(line)
            except ValueError:
                continue
            if event.get("command") == "test:error":
                self.fail(f"{name}: the movie failed: {event.get('argument')}")
            if event.get("command") == "test:words":
                return json.loads(event["argument"])
        self.fail(f"{name}: the player never reported its words (exit {run.returncode}): {run.stdout[-2000:]}")

    def test_the_controls_and_the_arrival_speak_the_desktops_language(self):
        cases = [
            ("english", {"LANG": "en_US.UTF-8"}, "en", ENGLISH, "Pages 1-2 of 4", "Cover"),
            ("no-language", {}, "zh-CN", CHINESE, "第 1-2 页，共 4 页", "封面"),
            ("chinese", {"LANG": "zh_CN.UTF-8"}, "zh-CN", CHINESE, "第 1-2 页，共 4 页", "封面"),
            ("french", {"LANG": "fr_FR.UTF-8"}, "zh-CN", CHINESE, "第 1-2 页，共 4 页", "封面"),
            ("english-first", {"LANGUAGE": "en_GB:zh_CN", "LANG": "zh_CN.UTF-8"}, "en", ENGLISH, "Pages 1-2 of 4",
             "Cover"),
        ]
        for name, variables, lang, labels, arrival, field in cases:
            with self.subTest(name):
                words = self.words(name, variables)
                self.assertEqual(words["lang"], lang)
                self.assertEqual(words["labels"], labels)
                self.assertEqual(words["arrival"], arrival)
                self.assertEqual(words["field"], field, "the page field at the cover")


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    PLAYER_MOVIE = os.path.abspath(sys.argv.pop(1))
    why = missing_prerequisite()
    if why:
        print(f"skipped: {why}")
        sys.exit(0)
    unittest.main()
