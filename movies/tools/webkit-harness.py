#!/usr/bin/env python3
"""Plays one movie in the real web engine (WebKitGTK), served the way the suite's programs serve it.

  --payload FILE       a published magazine: the movie at kovi-player://magazine/, every other
                       request answered from the files appended to FILE (relative rule: whole name,
                       ASCII case folded; "@abs/" rule: first seven characters dropped, "\\" -> "/",
                       exact case)
  --payload-dir DIR    the same two rules over the files of a folder (names relative to DIR, "/")
  --resources DIR      kovi://res/<movie>: every request is a file of DIR (relative, read-only)
  --movie FILE         the movie document (for --payload*: any path; for --resources: a name in DIR)
  --driver FILE.js     a script run once the movie has loaded; it talks back with
                       window.kovi.fscommand("harness:snapshot", "out.png"),
                       window.kovi.fscommand("harness:pss", "label"),
                       window.kovi.fscommand("harness:cpu", "label") (answered in "harness.cpu"),
                       window.kovi.fscommand("harness:exit", "text to print")
  --timeout SECONDS    give up (exit status 2) after this long
  --stall NAME         requests for NAME (as the request event shows it) are never answered: a
                       file whose bytes stop coming (repeatable)
  --freeze-patience S  as the player programs do (moviehost/FrozenMovieWatch.h): a page
                       that leaves the host's question unanswered this long has its web process
                       ended and is loaded again at the spread it last named ("restart" event);
                       0 turns it off

Every FSCommand of the movie is printed as one JSON line on standard output, with the seconds
since start. A tool for development and benchmarks; the suite's own programs are the real hosts.
"""
import argparse
import json
import mimetypes
import os
import re
import struct
import subprocess
import sys
import time
from urllib.parse import unquote

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("Gdk", "3.0")
gi.require_version("WebKit2", "4.0")
gi.require_version("Soup", "2.4")
from gi.repository import Gdk, Gio, GLib, Gtk, Soup, WebKit2  # noqa: E402

from desktop_language import desktop_languages  # noqa: E402

START = time.monotonic()
TYPES = {
    ".html": "text/html", ".swf": "text/html", ".xml": "text/xml", ".js": "text/javascript",
    ".wasm": "application/wasm", ".jpg": "image/jpeg", ".jpeg": "image/jpeg", ".png": "image/png",
    ".gif": "image/gif", ".flv": "video/x-flv", ".mp3": "audio/mpeg", ".css": "text/css",
}


def emit(kind, **fields):
    fields["t"] = round(time.monotonic() - START, 4)
    fields["event"] = kind
    print(json.dumps(fields, ensure_ascii=False), flush=True)


def read_payload(path):
    """Name -> (offset, size) of a published magazine's appended files."""
    with open(path, "rb") as f:
        data = f.read()
    if len(data) < 100:
        return data, {}
    directory = struct.unpack_from("<i", data, len(data) - 100)[0]
    entries = {}
    at = directory
    while directory > 0 and at + 264 <= len(data) - 100:
        size, offset = struct.unpack_from("<ii", data, at)
        raw = data[at + 8:at + 264].split(b"\0", 1)[0]
        entries.setdefault(raw.decode("utf-8", "replace"), (offset, size))
        at += 264
    return data, entries


class Store:
    """Answers requests for names by the two rules of the player."""

    def __init__(self, args):
        self.data = None
        self.entries = {}
        self.folder = None
        if args.payload:
            self.data, self.entries = read_payload(args.payload)
        elif args.payload_dir:
            self.folder = os.path.abspath(args.payload_dir)
            for root, _, files in os.walk(self.folder):
                for name in files:
                    full = os.path.join(root, name)
                    self.entries.setdefault(os.path.relpath(full, self.folder), None)

    def _bytes(self, name):
        if self.data is not None:
            offset, size = self.entries[name]
            return self.data[offset:offset + size]
        with open(os.path.join(self.folder, name), "rb") as f:
            return f.read()

    def relative(self, name):
        folded = name.lower()
        for key in self.entries:
            if key.lower() == folded:
                return self._bytes(key)
        return None

    def absolute(self, location):
        name = location[7:].replace("\\", "/")
        return self._bytes(name) if name in self.entries else None


def answer(request, body, content_type):
    headers = Soup.MessageHeaders.new(Soup.MessageHeadersType.RESPONSE)
    headers.append("Access-Control-Allow-Origin", "*")
    if body is None:
        stream = Gio.MemoryInputStream.new_from_bytes(GLib.Bytes.new(b"not found"))
        response = WebKit2.URISchemeResponse.new(stream, 9)
        response.set_status(404, "Not Found")
        response.set_content_type("text/plain")
        response.set_http_headers(headers)
        request.finish_with_response(response)
        return
    status, reason = 200, "OK"
    asked = request.get_http_headers().get_one("Range") if request.get_http_headers() else None
    match = re.match(r"bytes=(\d*)-(\d*)$", asked or "")
    if match and body:
        first = int(match.group(1)) if match.group(1) else max(0, len(body) - int(match.group(2)))
        last = int(match.group(2)) if match.group(1) and match.group(2) else len(body) - 1
        last = min(last, len(body) - 1)
        if first <= last:
            headers.append("Content-Range", f"bytes {first}-{last}/{len(body)}")
            body = body[first:last + 1]
            status, reason = 206, "Partial Content"
    stream = Gio.MemoryInputStream.new_from_bytes(GLib.Bytes.new(body))
    response = WebKit2.URISchemeResponse.new(stream, len(body))
    response.set_status(status, reason)
    response.set_content_type(content_type)
    response.set_http_headers(headers)
    request.finish_with_response(response)


def compose_with_gl():
    """GL compositing always unless KOVI_HARNESS_NO_GPU=1, which draws as the suite's programs do
    (without accelerated compositing, see moviehost/MovieViewBinding.cpp)."""
    return not os.environ.get("KOVI_HARNESS_NO_GPU")


def content_type(name):
    return TYPES.get(os.path.splitext(name)[1].lower(), "application/octet-stream")


def descendants(root_pid):
    """The process ids below root_pid (its children, theirs, ...), read from /proc now."""
    children = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as f:
                    ppid = int(f.read().rsplit(")", 1)[1].split()[1])
                children.setdefault(ppid, []).append(int(entry))
            except OSError:
                pass
    found, todo = [], list(children.get(root_pid, []))
    while todo:
        pid = todo.pop()
        found.append(pid)
        todo.extend(children.get(pid, []))
    return found


def pss_of_tree(root_pid, parts=None, kinds=None):
    """PSS in KiB of a process and all its descendants (the web and network processes); with a dict
    `parts`, each process's share is added to it under the process's name; with a dict `kinds`, the
    share of anonymous memory, mapped files and shared memory ("Pss_Anon", ...) over all of them."""
    total = 0
    for pid in [root_pid] + descendants(root_pid):
        try:
            with open(f"/proc/{pid}/smaps_rollup") as f:
                for line in f:
                    if kinds is not None and line.startswith(("Pss_Anon:", "Pss_File:", "Pss_Shmem:")):
                        kind = line.split(":")[0]
                        kinds[kind] = kinds.get(kind, 0) + int(line.split()[1])
                    if line.startswith("Pss:"):
                        kib = int(line.split()[1])
                        total += kib
                        if parts is not None:
                            with open(f"/proc/{pid}/comm") as comm:
                                name = comm.read().strip()
                            parts[name] = parts.get(name, 0) + kib
        except OSError:
            pass
    return total


def cpu_of_tree(root_pid):
    """On-CPU time in ms, from the scheduler's nanosecond counts of every thread: {"engine": the
    descendants (web and network processes), "host": the harness's own process}."""

    def threads_ns(pid):
        total = 0
        try:
            for tid in os.listdir(f"/proc/{pid}/task"):
                try:
                    with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
                        total += int(f.read().split()[0])
                except (OSError, ValueError, IndexError):
                    pass  # a thread that ended meanwhile
        except OSError:
            pass
        return total

    engine = sum(threads_ns(pid) for pid in descendants(root_pid))
    return {"engine": engine / 1e6, "host": threads_ns(root_pid) / 1e6}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--payload")
    parser.add_argument("--payload-dir")
    parser.add_argument("--resources")
    parser.add_argument("--movie", required=True)
    parser.add_argument("--driver")
    parser.add_argument("--timeout", type=float, default=60)
    parser.add_argument("--stall", action="append", default=[])
    parser.add_argument("--freeze-patience", type=float, default=10)
    parser.add_argument("--size", default="802x587")
    parser.add_argument("--cache-model", choices=["web-browser", "document-viewer"], default="web-browser",
                        help="the engine's memory cache (a host may choose document-viewer)")
    args = parser.parse_args()
    width, height = (int(v) for v in args.size.split("x"))

    store = Store(args)
    movie_bytes = None
    if not args.resources:
        with open(args.movie, "rb") as f:
            movie_bytes = f.read()

    context = WebKit2.WebContext.get_default()
    context.set_preferred_languages(desktop_languages())
    context.set_cache_model(WebKit2.CacheModel.DOCUMENT_VIEWER if args.cache_model == "document-viewer"
                            else WebKit2.CacheModel.WEB_BROWSER)

    stalled = []

    def on_player(request):
        path = request.get_path() or "/"
        if path == "/":
            answer(request, movie_bytes, "text/html")
            return
        rest = path[1:]
        if rest.startswith("@abs/"):
            name = unquote(rest[5:])
            emit("request", rule="absolute", name=name)
            if name in args.stall:
                stalled.append(request)  # kept, so that it is never finished
                return
            answer(request, store.absolute(name), content_type(name[7:]))
        else:
            name = unquote(rest)
            emit("request", rule="relative", name=name)
            if name in args.stall:
                stalled.append(request)
                return
            answer(request, store.relative(name), content_type(name))

    def on_resources(request):
        name = unquote((request.get_path() or "/").lstrip("/"))
        full = os.path.realpath(os.path.join(args.resources, name))
        inside = full.startswith(os.path.realpath(args.resources) + os.sep)
        body = None
        if inside and os.path.isfile(full):
            with open(full, "rb") as f:
                body = f.read()
        emit("request", rule="resources", name=name, found=body is not None)
        answer(request, body, content_type(name))

    context.register_uri_scheme("kovi-player", on_player)
    context.register_uri_scheme("kovi", on_resources)
    security = context.get_security_manager()
    for scheme in ("kovi-player", "kovi"):
        security.register_uri_scheme_as_secure(scheme)
        security.register_uri_scheme_as_cors_enabled(scheme)

    manager = WebKit2.UserContentManager()
    manager.add_script(WebKit2.UserScript.new(
        "window.kovi = window.kovi || {};"
        "window.kovi.fscommand = function (c, a) {"
        " window.webkit.messageHandlers.kovi.postMessage([String(c), String(a)]); };",
        WebKit2.UserContentInjectedFrames.TOP_FRAME,
        WebKit2.UserScriptInjectionTime.START, None, None))
    manager.register_script_message_handler("kovi")

    view = WebKit2.WebView.new_with_user_content_manager(manager)
    settings = view.get_settings()
    settings.set_enable_mediasource(True)
    settings.set_enable_webaudio(True)
    settings.set_media_playback_requires_user_gesture(False)
    settings.set_enable_write_console_messages_to_stdout(True)
    settings.set_hardware_acceleration_policy(WebKit2.HardwareAccelerationPolicy.ALWAYS
                                              if compose_with_gl() else
                                              WebKit2.HardwareAccelerationPolicy.NEVER)

    window = Gtk.Window(title="movie harness")
    window.set_default_size(width, height)
    window.add(view)
    window.connect("destroy", lambda *_: Gtk.main_quit())

    def set_variable(name, value):
        view.evaluate_javascript(
            f"window.kovi.setVariable && window.kovi.setVariable({json.dumps(name)}, "
            f"{json.dumps(value)})", -1, None, None, None, None, None)

    def on_message(_manager, result):
        command, argument = json.loads(result.get_js_value().to_json(0))
        if command == "harness:snapshot":
            # What the X server shows of the view: the composited result a reader sees.
            alloc = view.get_allocation()
            _, x, y = view.get_window().get_origin()
            subprocess.run(["import", "-window", "root", "-crop",
                            f"{alloc.width}x{alloc.height}+{x + alloc.x}+{y + alloc.y}", "+repage",
                            argument], check=False)
            emit("snapshot", file=argument)
            set_variable("harness.snapshot", argument)
            return
        if command == "harness:pss":
            parts, kinds = {}, {}
            kib = pss_of_tree(os.getpid(), parts, kinds)
            emit("pss", label=argument, kib=kib, processes=parts, kinds=kinds)
            set_variable("harness.pss", str(kib))
            return
        if command == "harness:cpu":
            set_variable("harness.cpu", json.dumps(cpu_of_tree(os.getpid())))
            return
        if command == "harness:exit":
            emit("exit", text=argument)
            Gtk.main_quit()
            return
        if command == "koviSpread" and argument.isdigit():
            watch["spread"] = int(argument)
        emit("fscommand", command=command, argument=argument)

    manager.connect("script-message-received::kovi", on_message)

    def on_policy(_view, decision, kind):
        if kind == WebKit2.PolicyDecisionType.NAVIGATION_ACTION:
            policies = WebKit2.WebsitePolicies(autoplay=WebKit2.AutoplayPolicy.ALLOW)
            decision.use_with_policies(policies)
            return True
        return False

    view.connect("decide-policy", on_policy)

    def on_load(_view, event):
        if event == WebKit2.LoadEvent.STARTED:
            watch["loaded"] = False
        if event == WebKit2.LoadEvent.FINISHED:
            watch.update(loaded=True, asked=None, answered=time.monotonic())
            emit("loaded")
            if args.driver:
                with open(args.driver, encoding="utf-8") as f:
                    view.evaluate_javascript(f.read(), -1, None, "driver.js", None, None, None)

    view.connect("load-changed", on_load)

    def on_timeout():
        emit("timeout")
        Gtk.main_quit()
        sys.exit(2)

    # The frozen-page watch of the player programs, with their numbers: a question every 2 s, 10 s
    # of patience, at most three restarts in ten minutes.
    watch = {"loaded": False, "asked": None, "answered": 0.0, "spread": None, "restarts": []}

    def on_answer(_view, result):
        try:
            view.evaluate_javascript_finish(result)
        except GLib.Error:
            pass  # an error is an answer too: the page's process runs
        watch.update(asked=None, answered=time.monotonic())

    def on_watch_tick():
        now = time.monotonic()
        if not watch["loaded"]:
            return True
        if watch["asked"] is None:
            if now - watch["answered"] >= 2:
                watch["asked"] = now
                view.evaluate_javascript("0", -1, None, None, None, on_answer)
            return True
        if now - watch["asked"] < args.freeze_patience:
            return True
        watch["restarts"] = [t for t in watch["restarts"] if now - t < 600]
        if len(watch["restarts"]) >= 3:
            emit("frozen")
            return False
        watch["restarts"].append(now)
        watch.update(loaded=False, asked=None)
        emit("restart", spread=watch["spread"])
        view.terminate_web_process()
        view.load_uri(start_url + ("" if watch["spread"] is None else f"#spread={watch['spread']}"))
        return True

    if args.freeze_patience > 0:
        GLib.timeout_add(250, on_watch_tick)
    GLib.timeout_add(int(args.timeout * 1000), on_timeout)
    window.show_all()
    start_url = "kovi://res/" + args.movie if args.resources else "kovi-player://magazine/"
    view.load_uri(start_url)
    Gtk.main()


if __name__ == "__main__":
    main()
