#!/usr/bin/env python3
"""The player movies in the real web engine (WebKitGTK under X), driven by real key presses and
mouse clicks (xdotool), served the way the player and the preview programs serve them.

  player_engine_test.py KOVIRUN_MOVIE RESOURCES_DIR

KOVIRUN_MOVIE is the built movie of a published magazine ("KovirunMovie.html"), RESOURCES_DIR the
built "FlashResources" folder holding the three player movies. Skips (exit 0 with a
note) without a display, without the engine's Python bindings, or without ffmpeg and xdotool.
"""
import json
import os
import queue
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
MOVIES = os.path.dirname(os.path.dirname(HERE))
HARNESS = os.path.join(MOVIES, "tools", "webkit-harness.py")
SAMPLE = os.path.join(MOVIES, "tools", "sample-magazine.mjs")
REPORTER = os.path.join(HERE, "reporter.js")
PLAYER_MOVIE = None
RESOURCES = None


def missing_prerequisite():
    if not os.environ.get("DISPLAY"):
        return "no display"
    for tool in ("ffmpeg", "xdotool", "node", "import"):
        if not shutil.which(tool):
            return f"{tool} not installed"
    probe = subprocess.run([sys.executable, "-c",
                            "import gi; gi.require_version('WebKit2', '4.0'); "
                            "gi.require_version('Soup', '2.4'); from gi.repository import WebKit2"],
                           capture_output=True)
    if probe.returncode != 0:
        return "the web engine's Python bindings are not installed"
    return None


class EngineFault(AssertionError):
    """The engine's media pipeline failed by itself during a video case: it blocked the page's main
    thread (the harness restarted a page the test did not freeze), as it now and then does right
    after a video begins to load, or it refused a video it can play (docs/player-movies.md). The
    case's own steps are lost then."""


class Movie:
    """One movie in the harness; its events arrive on a queue, the test waits for them."""

    def __init__(self, *args, driver=REPORTER, freezes=0):
        self.events = queue.Queue()
        self.seen = []
        # Restarts the test brings about itself; any other is the engine's own freeze.
        self.freezes = freezes
        self.restarts = 0
        self.process = subprocess.Popen(
            [sys.executable, HARNESS, "--driver", driver, "--timeout", "170", *args],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.process.stdout:
            try:
                event = json.loads(line)
            except ValueError:
                continue  # the engine's own console lines
            self.events.put(event)

    def wait(self, predicate, what, timeout=120, earlier=False, since=0):
        """The next event that matches; with earlier=True one already seen (from `since` on) counts too."""
        if earlier:
            for event in self.seen[since:]:
                if predicate(event):
                    return event
        limit = time.monotonic() + timeout
        while True:
            left = limit - time.monotonic()
            if left <= 0:
                restarts = [e for e in self.seen if e.get("event") == "restart"]
                raise AssertionError(f"waited {timeout} s for {what}; restarts {restarts}; saw {self.seen[-12:]}")
            try:
                event = self.events.get(timeout=left)
            except queue.Empty:
                continue
            self.seen.append(event)
            if event.get("event") == "restart":
                self.restarts += 1
                if self.restarts > self.freezes:
                    raise EngineFault(f"the engine froze by itself at spread {event.get('spread')} "
                                      f"while the test waited for {what}")
            if event.get("command") == "test:error":
                raise AssertionError("the movie failed: " + event.get("argument", ""))
            if predicate(event):
                return event

    def wait_command(self, command, what=None, check=lambda value: True):
        def matches(event):
            if event.get("command") != command:
                return False
            argument = event.get("argument", "")
            try:
                value = json.loads(argument)
            except ValueError:
                value = argument
            return check(value)
        event = self.wait(matches, what or command)
        try:
            return json.loads(event["argument"])
        except ValueError:
            return event["argument"]

    def spread(self, number):
        return self.wait_command("test:spread", f"spread {number}", lambda v: v["spread"] == number)

    def window(self):
        found = subprocess.run(["xdotool", "search", "--pid", str(self.process.pid)],
                               capture_output=True, text=True).stdout.split()
        if not found:
            found = subprocess.run(["xdotool", "search", "--name", "movie harness"],
                                   capture_output=True, text=True).stdout.split()
        return found[-1]

    def focus(self):
        window = self.window()
        subprocess.run(["xdotool", "windowactivate", "--sync", window], capture_output=True)
        subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)
        geometry = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window],
                                  capture_output=True, text=True, check=True).stdout
        values = dict(line.split("=", 1) for line in geometry.split())
        self.origin = (int(values["X"]), int(values["Y"]))
        subprocess.run(["xdotool", "mousemove", str(self.origin[0] + 400), str(self.origin[1] + 280)], check=True)

    def key(self, *keys):
        subprocess.run(["xdotool", "key", *keys], check=True)

    def click(self, x, y):
        subprocess.run(["xdotool", "mousemove", str(self.origin[0] + x), str(self.origin[1] + y),
                        "click", "1"], check=True)

    def point(self, x, y):
        subprocess.run(["xdotool", "mousemove", str(self.origin[0] + x), str(self.origin[1] + y)], check=True)

    def snapshot(self, path):
        subprocess.run(["xdotool", "mousemove", "0", "0"], check=True)
        window = self.window()
        subprocess.run(["import", "-window", window, path], check=True)

    def close(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.process.stdout.close()


def pixel(path, x, y):
    out = subprocess.run(["convert", path, "-format", f"%[pixel:p{{{x},{y}}}]", "info:"],
                         capture_output=True, text=True, check=True).stdout
    return out.strip()


class PlayerInTheEngine(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="kovi-player-")
        cls.magazine = os.path.join(cls.work, "magazine")
        subprocess.run(["node", SAMPLE, "--out", cls.magazine], check=True, stdout=subprocess.DEVNULL)
        # As a release leaves it: the video named by its "http://" location.
        info = os.path.join(cls.magazine, "koviInfo.xml")
        with open(info, encoding="utf-8") as f:
            text = f.read()
        with open(info, "w", encoding="utf-8") as f:
            # Played when the reader presses play, not on arrival: the press must reach the video
            # although it is loaded only then.
            text = text.replace('name="videos\\clip.flv"', 'name="http://videos\\clip.flv"')
            f.write(text.replace('autoplay="1"', 'autoplay="0"'))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work, ignore_errors=True)

    def open(self, *args, driver=REPORTER, freezes=0):
        movie = Movie(*args, driver=driver, freezes=freezes)
        self.addCleanup(movie.close)
        return movie

    def unless_the_engine_fails(self, check):
        """Runs check(); when the engine fails by itself on a video meanwhile (EngineFault), runs
        it once more from the start. A second fault fails the test."""
        try:
            check()
        except EngineFault as freeze:
            print(f"\n  {self.id()}: {freeze}; checked once more", file=sys.stderr, flush=True)
            check()

    def magazine_with(self, name, change):
        """A copy of the sample magazine, changed by `change(folder)`."""
        folder = os.path.join(self.work, name)
        shutil.rmtree(folder, ignore_errors=True)
        shutil.copytree(self.magazine, folder)
        change(folder)
        return folder

    def video_requests(self, movie):
        return self.video_requests_since(movie, 0)

    def video_requests_since(self, movie, first):
        return sum(1 for e in movie.seen[first:]
                   if e.get("event") == "request" and e.get("name") == "http://videos\\clip.flv")

    def open_the_video_spread(self, movie):
        movie.spread(0)
        movie.focus()
        movie.key("Right")
        movie.spread(1)
        movie.key("Right")
        return movie.spread(2)

    def test_published_magazine_reads_by_keyboard_and_mouse(self):
        self.unless_the_engine_fails(self.read_the_published_magazine)

    def read_the_published_magazine(self):
        movie = self.open("--payload-dir", self.magazine, "--movie", PLAYER_MOVIE)
        first = movie.spread(0)
        self.assertEqual(first["label"], "Cover", "opens at the cover, named in the reader's language")
        self.assertEqual(first["filled"], [0, 1])
        movie.focus()
        movie.key("Right")
        self.assertEqual(movie.spread(1)["label"], "1-2", "pages are numbered as the maker numbers them")
        movie.key("Next")  # Page Down
        opened = movie.spread(2)
        self.assertEqual(opened["filled"], [1, 2, 3], "only the spread and its neighbours are kept")
        # The video is asked for by its absolute location, and plays.
        movie.wait(lambda e: e.get("event") == "request" and e.get("rule") == "absolute"
                   and e.get("name") == "http://videos\\clip.flv", "the video by the absolute rule",
                   earlier=True)
        video = opened["videos"][0]
        movie.click(video["x"], video["y"])
        movie.wait_command("test:video", "the video playing")
        button = next(b for b in opened["buttons"] if "back cover" in b["label"])
        movie.click(button["x"], button["y"])
        self.assertEqual(movie.spread(4)["label"], "Back cover", "the button opens the back cover")
        movie.key("Home")
        movie.spread(0)
        movie.key("End")
        movie.spread(4)

    def test_a_search_result_under_the_pointer_opens_its_spread_cleanly(self):
        movie = self.open("--payload-dir", self.magazine, "--movie", PLAYER_MOVIE)
        movie.spread(0)
        movie.focus()
        movie.key("End")
        movie.spread(4)
        movie.key("Left")
        book = movie.spread(3)["book"]
        movie.key("ctrl+f")
        subprocess.run(["xdotool", "type", "--delay", "40", "Spring issue"], check=True)
        # The pointer rests on the search panel, over the left page's lower outer corner: the
        # page layer folds that corner. Enter opens the first result, the cover.
        movie.point(book["left"] + 6, book["bottom"] - 6)
        movie.wait_command("test:flip", "the corner folded", lambda state: state == "fold_corner")
        movie.key("Return")
        self.assertEqual(movie.spread(0)["openPanels"], 0, "the search panel closes on its way to the result")
        # The fold went with the back cover: the layer is at rest, not holding a page in the air.
        movie.wait(lambda e: e.get("command") == "test:flip" and e.get("argument") == "read",
                   "the page layer at rest on the cover", timeout=15)

    def test_a_stiff_leaf_stays_flat_under_the_pointer(self):
        movie = self.open("--payload-dir", self.magazine, "--movie", PLAYER_MOVIE)
        movie.spread(0)
        movie.focus()
        movie.key("Right")
        book = movie.spread(1)["book"]
        # The left page's outer corner: its leaf has the cover on its back and turns stiffly; a
        # folded corner there showed the cover mirrored over the page.
        since = len(movie.seen)
        x, y = book["left"] + 6, book["bottom"] - 6
        movie.point(x, y)
        movie.wait_command("test:pointer", "the pointer on the stiff corner",
                           lambda p: abs(p[0] - x) <= 1 and abs(p[1] - y) <= 1)
        folded = [e for e in movie.seen[since:] if e.get("command") == "test:flip" and e.get("argument") == "fold_corner"]
        self.assertEqual(folded, [], "the stiff leaf's corner stays flat")
        # The right page's corner belongs to a soft leaf, which folds.
        movie.point(book["right"] - 6, book["bottom"] - 6)
        movie.wait_command("test:flip", "the soft corner folded", lambda state: state == "fold_corner")

    def test_a_video_that_cannot_play_shows_its_still_and_the_magazine_goes_on(self):
        def cut_short(folder):
            # The file ends in the middle of its first frames: the engine draws nothing and raises
            # no error; the video stayed black for ever.
            path = os.path.join(folder, "videos", "clip.flv")
            with open(path, "rb") as f:
                head = f.read(3000)
            with open(path, "wb") as f:
                f.write(head)
        cases = [
            ("cut short", self.magazine_with("cut-short", cut_short), []),
            # The bytes never come: the wait for them ends at the attempt's deadline.
            ("stalled", self.magazine, ["--stall", "http://videos\\clip.flv"]),
        ]
        def check(magazine, serving):
            movie = self.open("--payload-dir", magazine, "--movie", PLAYER_MOVIE, *serving)
            self.open_the_video_spread(movie)
            failed = movie.wait_command("test:video-failed", "the video giving up")
            self.assertEqual(failed["message"], "This video cannot be played.")
            self.assertTrue(failed["still"], "the still picture shows")
            self.assertEqual(failed["videos"], 0, "no video element is left to take input")
            self.assertEqual(self.video_requests(movie), 2, "two attempts, then the video gives up")
            # Play on the video tries once more, and gives up again.
            movie.click(failed["retry"]["x"], failed["retry"]["y"])
            movie.wait_command("test:video-failed", "the video giving up again")
            self.assertEqual(self.video_requests(movie), 3, "a press of play is one attempt")
            # The rest of the magazine goes on.
            movie.key("Right")
            movie.spread(3)
            movie.key("Home")
            movie.spread(0)
            movie.close()

        for name, magazine, serving in cases:
            with self.subTest(name):
                self.unless_the_engine_fails(lambda: check(magazine, serving))

    def test_a_video_the_pipeline_refuses_once_plays_on_its_second_attempt(self):
        self.unless_the_engine_fails(self.play_a_video_refused_once)

    def play_a_video_refused_once(self):
        def autoplay(folder):
            info = os.path.join(folder, "koviInfo.xml")
            with open(info, encoding="utf-8") as f:
                text = f.read()
            with open(info, "w", encoding="utf-8") as f:
                f.write(text.replace('picture="videos\\clip.jpg" autoplay="0"', 'picture="videos\\clip.jpg" autoplay="1"'))
        driver = os.path.join(self.work, "refuse-once.js")
        with open(REPORTER, encoding="utf-8") as f:
            reporter = f.read()
        with open(driver, "w", encoding="utf-8") as f:
            # The engine refuses the first video it is handed; in the test's own words, to tell it
            # from a refusal of the engine's.
            f.write("(() => { const make = URL.createObjectURL; let refused = false;"
                    " URL.createObjectURL = function (blob) {"
                    " if (!refused && blob.type === 'video/mp4') { refused = true;"
                    " throw new DOMException('Refused by the test', 'InvalidStateError'); }"
                    " return make.call(this, blob); }; })();\n" + reporter)
        movie = self.open("--payload-dir", self.magazine_with("refused", autoplay), "--movie", PLAYER_MOVIE,
                          driver=driver)
        self.open_the_video_spread(movie)

        def playing_or_failed_by_itself(event):
            argument = str(event.get("argument", ""))
            if (event.get("command") == "test:warn" and ", attempt " in argument
                    and "Refused by the test" not in argument):
                raise EngineFault(f"the engine failed an attempt by itself: {argument}")
            return event.get("command") == "test:video"
        movie.wait(playing_or_failed_by_itself, "the video playing")
        self.assertEqual(self.video_requests(movie), 2, "the second attempt played")
        self.assertFalse([e for e in movie.seen if e.get("command") == "test:video-failed"], "no message shown")

    def test_a_movie_that_stops_answering_comes_back_at_its_spread(self):
        self.unless_the_engine_fails(self.come_back_from_a_freeze)

    def come_back_from_a_freeze(self):
        driver = os.path.join(self.work, "freeze.js")
        with open(REPORTER, encoding="utf-8") as f:
            reporter = f.read()
        with open(driver, "w", encoding="utf-8") as f:
            # Once the player has named the video's spread and the harness has heard it, the page's
            # main thread blocks for good, as the engine's media pipeline has been seen to block
            # it; the page opened again does not. The harness handles the page's messages in
            # order: its answer to a question asked after the name shows it has the name.
            f.write(reporter + "\nif (!location.hash) (async () => {"
                    " const send = window.kovi.fscommand.bind(window.kovi);"
                    " let named = null, answered = false;"
                    " window.kovi.fscommand = (c, a) => { if (c === 'koviSpread') named = a; send(c, a); };"
                    " const setVariable = window.kovi.setVariable;"
                    " window.kovi.setVariable = (name, value) => {"
                    "  if (name === 'harness.pss') answered = true;"
                    "  else if (setVariable) setVariable.call(window.kovi, name, value); };"
                    " while (named !== '2') await new Promise((r) => setTimeout(r, 20));"
                    " send('harness:pss', 'before the freeze');"
                    " while (!answered) await new Promise((r) => setTimeout(r, 20));"
                    # The message leaves the page only once the current task has ended.
                    " send('test:freezing', '');"
                    " setTimeout(() => { for (;;) {} }, 0); })();\n")
        movie = self.open("--payload-dir", self.magazine, "--movie", PLAYER_MOVIE, driver=driver, freezes=1)
        movie.spread(0)
        movie.focus()
        movie.key("Right")
        movie.spread(1)
        movie.key("Right")
        # The restart itself, whoever froze the page: the engine may freeze on the video before the
        # driver does, even before the spread is reported.
        restart = movie.wait(lambda e: e.get("event") == "restart", "the frozen page restarted", timeout=90,
                             earlier=True)
        self.assertEqual(restart["spread"], 2, "the spread the player named last")
        since = movie.seen.index(restart)
        back = movie.wait(lambda e: e.get("command") == "test:spread", "the page opened again", earlier=True,
                          since=since)
        self.assertEqual(json.loads(back["argument"])["label"], "3-4", "opened again where the reader was")
        # The video that likely stopped the engine waits for the reader: still, play control, message.
        held = movie.wait_command("test:video-failed", "the video held back")
        self.assertEqual(held["message"], "This video cannot be played.")
        self.assertTrue(held["still"], "the still picture shows")
        self.assertEqual(self.video_requests_since(movie, since), 0, "not fetched by itself")
        movie.focus()
        movie.click(held["retry"]["x"], held["retry"]["y"])
        movie.wait_command("test:video", "the video playing after a press")
        movie.key("Right")
        movie.spread(3)

    def test_cover_player_draws_the_cover_and_says_so(self):
        resources = os.path.join(self.work, "resources")
        shutil.copytree(self.magazine, resources, dirs_exist_ok=True)
        shutil.copy(os.path.join(RESOURCES, "KoviCoverPlayer.swf"), resources)
        movie = self.open("--resources", resources, "--movie", "KoviCoverPlayer.swf")
        movie.wait_command("koviDrawn", "the cover drawn")
        self.assertEqual(movie.wait_command("test:single"), 1)
        shot = os.path.join(self.work, "cover.png")
        movie.snapshot(shot)
        # The cover's picture fills the middle of the view; the backdrop around it is grey.
        middle = pixel(shot, 401, 293)
        corner = pixel(shot, 5, 5)
        self.assertNotEqual(middle, corner, f"middle {middle}, corner {corner}")

    def test_right_to_left_book_turns_the_other_way(self):
        rtl = os.path.join(self.work, "rtl")
        subprocess.run(["node", SAMPLE, "--out", rtl, "--plain", "--pages", "4", "--rtl"], check=True,
                       stdout=subprocess.DEVNULL)
        movie = self.open("--payload-dir", rtl, "--movie", PLAYER_MOVIE)
        movie.spread(0)
        movie.focus()
        movie.key("Left")
        self.assertEqual(movie.spread(1)["label"], "1-2")
        movie.key("Right")
        movie.spread(0)

    def test_a_damaged_description_shows_one_clear_message(self):
        broken = os.path.join(self.work, "broken")
        os.makedirs(broken, exist_ok=True)
        with open(os.path.join(broken, "koviInfo.xml"), "w", encoding="utf-8") as f:
            f.write("<magazine><pages><page></pages>")
        movie = self.open("--payload-dir", broken, "--movie", PLAYER_MOVIE)
        text = movie.wait_command("test:message")
        self.assertIn("description is damaged", text)


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    PLAYER_MOVIE = os.path.abspath(sys.argv.pop(1))
    RESOURCES = os.path.abspath(sys.argv.pop(1))
    reason = missing_prerequisite()
    if reason:
        print(f"skipped: {reason}")
        sys.exit(0)
    unittest.main(verbosity=2)
