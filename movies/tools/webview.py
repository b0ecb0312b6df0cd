#!/usr/bin/env python3
"""Plays a movie in WebKitGTK the way the maker does, for looking at it and driving it.

    webview.py RESOURCES_DIR[:MORE_DIRS] MOVIE STEPS.json [--size=WxH]

Serves RESOURCES_DIR read-only as kovi://res/ (a name missing there is looked up in MORE_DIRS), injects window.kovi.fscommand before the page's
scripts, loads kovi://res/MOVIE and runs the steps in order, each once the previous is done:
  {"set": [name, value]}        window.kovi.setVariable(name, value)
  {"wait": command}             until the movie raises that FSCommand (30 s at most)
  {"js": code}                  run code in the page
  {"idle": ms}                  let the page draw for that long (for pictures only)
  {"shot": file.png}            the engine's snapshot of the visible page
Every FSCommand is printed as one JSON line. Needs a display (use xvfb-run).
"""
import json
import mimetypes
import os
import sys
import urllib.parse

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("WebKit2", "4.0")
from gi.repository import Gio, GLib, Gtk, WebKit2  # noqa: E402

from desktop_language import desktop_languages  # noqa: E402

mimetypes.add_type("application/wasm", ".wasm")
mimetypes.add_type("text/html", ".swf")


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    size = next((a.split("=", 1)[1] for a in sys.argv[1:] if a.startswith("--size=")), "1014x617")
    width, height = (int(n) for n in size.split("x"))
    roots = [os.path.realpath(r) for r in args[0].split(os.pathsep) if r]
    movie = args[1]
    with open(args[2], encoding="utf-8") as f:
        steps = json.load(f)

    context = WebKit2.WebContext.get_default()
    context.set_preferred_languages(desktop_languages())

    def serve(request):
        path = urllib.parse.unquote(urllib.parse.urlparse(request.get_uri()).path.lstrip("/"))
        target = None
        for root in roots:
            candidate = os.path.realpath(os.path.join(root, path))
            if candidate.startswith(root + os.sep) and os.path.isfile(candidate):
                target = candidate
                break
        if target is None:
            request.finish_error(GLib.Error.new_literal(Gio.io_error_quark(), "not found", Gio.IOErrorEnum.NOT_FOUND))
            return
        with open(target, "rb") as f:
            data = f.read()
        kind = mimetypes.guess_type(target)[0] or "application/octet-stream"
        request.finish(Gio.MemoryInputStream.new_from_bytes(GLib.Bytes.new(data)), len(data), kind)

    context.register_uri_scheme("kovi", serve)
    manager = WebKit2.UserContentManager()
    manager.add_script(WebKit2.UserScript.new(
        "window.kovi = window.kovi || {};"
        "window.kovi.fscommand = function (c, a) {"
        " window.webkit.messageHandlers.kovi.postMessage(JSON.stringify([String(c), String(a)])); };",
        WebKit2.UserContentInjectedFrames.TOP_FRAME, WebKit2.UserScriptInjectionTime.START, None, None))
    manager.register_script_message_handler("kovi")
    view = WebKit2.WebView.new_with_user_content_manager(manager)
    view.get_settings().set_enable_write_console_messages_to_stdout(True)
    window = Gtk.Window()
    window.set_decorated(False)
    window.set_default_size(width, height)
    window.move(0, 0)
    window.add(view)
    window.show_all()

    state = {"step": 0, "waiting": None, "seen": [], "failed": False}

    def next_step():
        while state["step"] < len(steps):
            step = steps[state["step"]]
            state["step"] += 1
            if "set" in step:
                name, value = step["set"]
                view.evaluate_javascript(f"window.kovi.setVariable({json.dumps(name)}, {json.dumps(value)})", -1, None, None, None, None, None)
            elif "js" in step:
                view.evaluate_javascript(step["js"], -1, None, None, None, None, None)
            elif "wait" in step:
                if step["wait"] in state["seen"]:
                    state["seen"].remove(step["wait"])
                    continue
                state["waiting"] = step["wait"]
                return
            elif "idle" in step:
                GLib.timeout_add(step["idle"], lambda: (next_step(), False)[1])
                return
            elif "shot" in step:
                # The engine's own picture of the page, taken after the next frame is drawn.
                def done(v, result, file=step["shot"]):
                    try:
                        v.get_snapshot_finish(result).write_to_png(file)
                    except GLib.Error as e:
                        print(json.dumps({"shot failed": str(e)}), flush=True)
                    next_step()
                view.get_snapshot(WebKit2.SnapshotRegion.VISIBLE, WebKit2.SnapshotOptions.NONE, None, done)
                return
        Gtk.main_quit()

    def on_message(_manager, result):
        command, argument = json.loads(result.get_js_value().to_string())
        print(json.dumps({"fscommand": command, "argument": argument}, ensure_ascii=False), flush=True)
        if state["waiting"] == command:
            state["waiting"] = None
            GLib.idle_add(lambda: (next_step(), False)[1])
        else:
            state["seen"].append(command)

    manager.connect("script-message-received::kovi", on_message)

    def on_load(_view, event):
        if event == WebKit2.LoadEvent.FINISHED:
            next_step()

    view.connect("load-changed", on_load)

    def give_up():
        print(json.dumps({"timeout": state["waiting"] or "steps"}), flush=True)
        state["failed"] = True
        Gtk.main_quit()
        return False

    GLib.timeout_add_seconds(30 + 10 * len(steps), give_up)
    view.load_uri("kovi://res/" + urllib.parse.quote(movie))
    Gtk.main()
    sys.exit(1 if state["failed"] else 0)


if __name__ == "__main__":
    main()
