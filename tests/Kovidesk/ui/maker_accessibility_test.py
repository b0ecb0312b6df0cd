#!/usr/bin/env python3
"""The maker as a screen reader finds it: the accessibility tree of the running maker holds its
menu bar with the menus and their items, named without their mnemonics, the three toolbars with
named buttons and the page selector as a combo box; F10 opens the first menu and Alt+letter opens
a menu.

usage: maker_accessibility_test.py MAKER [LANGUAGE]
LANGUAGE: zh (the default) or en, the language the maker is started in. Runs the maker on $DISPLAY
with a session bus and accessibility bus of its own; exits 77 (skipped) without a display, 1 with
the first failure found."""

import os
import shutil
import subprocess
import sys
import tempfile
import time

SKIPPED = 77
OWN_BUS = "KOVI_A11Y_OWN_BUS"

# What a screen reader reads, in each language. Menus are found by their place in the menu bar.
FILE_MENU, EDIT_MENU, VIEW_MENU, TOOLS_MENU = 0, 1, 2, 4
NAMES = {
    "zh": {
        "environment": {},
        "menus": ["文件", "编辑", "视图", "插入", "工具", "帮助"],
        # A menu item of each kind: plain, with a shortcut, with an ellipsis, a check item.
        "items": [(TOOLS_MENU, "发布杂志"), (FILE_MENU, "新建"), (FILE_MENU, "打开"),
                  (FILE_MENU, "另存为"), (EDIT_MENU, "文字"), (VIEW_MENU, "转到页")],
        "toolbars": ["标准工具", "编辑按钮", "页按钮"],
        # Buttons of each bar, picture-only tools among them (named by their tool tip).
        "buttons": [["新建", "打开", "保存", "撤消", "发布杂志", "退出"],
                    ["图片", "文字", "页模板"],
                    ["封面", "上一页", "下一页", "加一页", "减一页"]],
        "page selector": "当前页",
    },
    "en": {
        "environment": {"LANGUAGE": "en"},
        "menus": ["File", "Edit", "View", "Insert", "Tools", "Help"],
        "items": [(TOOLS_MENU, "Publish Magazine"), (FILE_MENU, "New"), (FILE_MENU, "Open"),
                  (FILE_MENU, "Save As"), (EDIT_MENU, "Text"), (VIEW_MENU, "Go to Page")],
        "toolbars": ["Standard", "Edit Types", "Pages"],
        "buttons": [["New", "Open", "Save", "Undo", "Publish Magazine", "Quit"],
                    ["Picture", "Text", "Page template"],
                    ["Cover", "Previous page", "Next page", "Add a page", "Remove Page"]],
        "page selector": "Current page",
    },
}


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def wait_for(what, probe, seconds=30.0):
    """Asks probe until it answers something true; the answer, or a failure at the deadline."""
    deadline = time.monotonic() + seconds
    while True:
        answer = probe()
        if answer:
            return answer
        if time.monotonic() > deadline:
            fail("timed out waiting for " + what)
        time.sleep(0.05)


def own_bus():
    """Runs this script again inside a session bus of its own, which starts the accessibility bus
    on demand: the test never talks to the desktop of whoever runs it."""
    env = dict(os.environ, **{OWN_BUS: "1"})
    env.pop("AT_SPI_BUS_ADDRESS", None)
    return subprocess.call(["dbus-run-session", "--", sys.executable] + sys.argv, env=env)


def main():
    if len(sys.argv) not in (2, 3) or (len(sys.argv) == 3 and sys.argv[2] not in NAMES):
        print(__doc__, file=sys.stderr)
        return 2
    names = NAMES[sys.argv[2] if len(sys.argv) == 3 else "zh"]
    if not os.access(sys.argv[1], os.X_OK):
        fail("no maker to run at %s" % sys.argv[1])
    if not os.environ.get("DISPLAY"):
        print("skipped: no display")
        return SKIPPED
    if os.environ.get(OWN_BUS) != "1":
        if shutil.which("dbus-run-session") is None:
            fail("dbus-run-session is missing (package dbus-daemon)")
        return own_bus()

    try:
        import gi
        gi.require_version("Atspi", "2.0")
        from gi.repository import Atspi
    except (ImportError, ValueError) as error:
        fail("cannot read the accessibility tree (packages python3-gi, gir1.2-atspi-2.0): %s" % error)

    home = tempfile.mkdtemp(prefix="kovi-a11y-")
    env = dict(os.environ, HOME=home, XDG_DATA_HOME=os.path.join(home, "data"),
               XDG_CONFIG_HOME=os.path.join(home, "config"), NO_AT_BRIDGE="0", LANG="C.UTF-8")
    for name in ("LANGUAGE", "LC_ALL", "LC_MESSAGES", "GTK_MODULES"):
        env.pop(name, None)
    env.update(names["environment"])
    env.setdefault("ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1")
    maker = subprocess.Popen([sys.argv[1]], env=env)
    try:
        check_maker(Atspi, maker, names)
    finally:
        maker.kill()
        maker.wait()
        shutil.rmtree(home, ignore_errors=True)
    print("ok")
    return 0


def asked(node, question, *args):
    """The node's answer; None when the object went away meanwhile (a tool tip, a web process)."""
    try:
        return getattr(node, question)(*args)
    except Exception:
        return None


def check_maker(Atspi, maker, names):
    R = Atspi.Role
    role = lambda node: asked(node, "get_role")
    name = lambda node: asked(node, "get_name")

    def has_state(node, state):
        states = asked(node, "get_state_set")
        return states is not None and states.contains(state)

    def application():
        if maker.poll() is not None:
            fail("the maker ended with status %d" % maker.returncode)
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            try:
                if app is not None and app.get_process_id() == maker.pid:
                    return app
            except Exception:  # an application that went away while asked
                continue
        return None

    def walk(node, found, depth=0):
        """Every accessible under node, the web view's document left out (the movie's own)."""
        if node is None or depth > 40:
            return
        try:
            kind = node.get_role()
            count = node.get_child_count()
        except Exception:
            return
        found.append(node)
        if kind in (R.DOCUMENT_WEB, R.DOCUMENT_FRAME, R.EMBEDDED):
            return
        for i in range(count):
            try:
                walk(node.get_child_at_index(i), found, depth + 1)
            except Exception:
                continue

    def tree():
        app = application()
        found = []
        walk(app, found)
        return found

    def named(nodes, wanted_role, wanted_name):
        return [n for n in nodes if role(n) == wanted_role and name(n) == wanted_name]

    def menu_bar():
        bars = [n for n in tree() if role(n) == R.MENU_BAR]
        return bars[0] if bars else None

    app = wait_for("the maker in the accessibility tree", application)
    bar = wait_for("a menu bar in the maker", menu_bar)
    titles = [bar.get_child_at_index(i) for i in range(bar.get_child_count())]
    if [name(t) for t in titles] != names["menus"]:
        fail("menu titles %r, expected %r" % ([name(t) for t in titles], names["menus"]))
    for title in titles:
        if role(title) != R.MENU:
            fail("%s is a %s, not a menu" % (name(title), asked(title, "get_role_name")))
    menus = titles
    everything = []
    walk(bar, everything)
    marked = [name(n) for n in everything if "&" in (name(n) or "")]
    if marked:
        fail("names read with their mnemonic: %r" % marked)
    for menu, item in names["items"]:
        below = []
        walk(menus[menu], below)
        if not [n for n in below if role(n) in (R.MENU_ITEM, R.CHECK_MENU_ITEM)
                and name(n) == item]:
            fail("no menu item %s in %s; it has %r" % (item, names["menus"][menu],
                                                       [name(n) for n in below]))

    nodes = tree()
    for bar_name, tools in zip(names["toolbars"], names["buttons"]):
        bars = named(nodes, R.TOOL_BAR, bar_name)
        if len(bars) != 1:
            fail("toolbar %s found %d times" % (bar_name, len(bars)))
        below = []
        walk(bars[0], below)
        buttons = [n for n in below if role(n) in (R.PUSH_BUTTON, R.TOGGLE_BUTTON)]
        unnamed = [n for n in buttons if not name(n)]
        if unnamed:
            fail("%d unnamed buttons in %s" % (len(unnamed), bar_name))
        have = {name(n) for n in buttons}
        for tool in tools:
            if tool not in have:
                fail("no button %s in toolbar %s; it has %r" % (tool, bar_name, sorted(have)))
    combos = named(nodes, R.COMBO_BOX, names["page selector"])
    if len(combos) != 1:
        fail("page selector: %d combo boxes named %s" % (len(combos), names["page selector"]))

    # The keyboard: the window takes the keys, F10 opens the file menu, Escape closes it, Alt+T
    # opens the tools menu (the same letters in both languages).
    x, y, w, h = extents(Atspi, bar)
    xdotool("mousemove", str(x + w - 4), str(y + h // 2))
    window = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid",
                             str(maker.pid)], capture_output=True, text=True).stdout.split()
    if window:
        xdotool("windowfocus", "--sync", window[0])

    def opened(title):
        def probe():
            below = []
            walk(menus[title], below)
            items = [n for n in below if role(n) in (R.MENU_ITEM, R.CHECK_MENU_ITEM)]
            return bool(items) and all(has_state(n, Atspi.StateType.SHOWING) for n in items)
        return probe

    if opened(FILE_MENU)():
        fail("the file menu shows before any key")
    xdotool("key", "F10")
    wait_for("F10 to open the file menu", opened(FILE_MENU), 10)
    xdotool("key", "Escape")
    xdotool("key", "Escape")
    wait_for("Escape to close the file menu", lambda: not opened(FILE_MENU)(), 10)
    xdotool("key", "alt+t")
    wait_for("Alt+T to open the tools menu", opened(TOOLS_MENU), 10)
    xdotool("key", "Escape")
    xdotool("key", "Escape")
    wait_for("Escape to close the tools menu", lambda: not opened(TOOLS_MENU)(), 10)

    # Tab stays in the editing movie: View → Go to Page (G) leads to the page selector and opens its
    # list.
    combo = combos[0]

    def list_shown():
        if has_state(combo, Atspi.StateType.EXPANDED):
            return True
        below = []
        walk(combo, below)
        return any(role(n) in (R.MENU, R.LIST) and has_state(n, Atspi.StateType.SHOWING)
                   for n in below)

    if list_shown():
        fail("the page list shows before any key")
    xdotool("key", "alt+v")
    wait_for("Alt+V to open the view menu", opened(VIEW_MENU), 10)
    xdotool("key", "g")
    wait_for("Go to Page to open the page list", list_shown, 10)
    xdotool("key", "Escape")


def extents(Atspi, node):
    rect = node.get_extents(Atspi.CoordType.SCREEN)
    return rect.x, rect.y, rect.width, rect.height


def xdotool(*args):
    result = subprocess.run(["xdotool"] + list(args))
    if result.returncode != 0:
        fail("xdotool %s failed" % " ".join(args))


if __name__ == "__main__":
    sys.exit(main())
