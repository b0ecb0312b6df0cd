#!/usr/bin/env python3
"""Checks the translation catalogues against the C++ sources.

check_catalogue.py complete ROOT   every text of po/kovi.pot has an English translation in
                                   po/en.po, and po/kovi.pot holds what the sources mark now
                                   (with the labels of the protocol table)
check_catalogue.py scan ROOT [FILE...]
                                   no string literal with Chinese (CJK) characters outside the
                                   markers _() and N_(), except those in allowed-literals.txt
Exit 0 when the check passes, 1 with the faults listed, 2 for wrong use.
"""
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "literals"))
import source_literals  # noqa: E402

SOURCE_FOLDERS = ["Kovidesk", "Kovirun", "Kovileaf", "KoviPriview", "KoviRender", "Kovibase",
                  "Kovithreads", "moviehost", "skin", "format", "language", "platform"]
CJK = re.compile(r"[\u3000-\u303f\u3400-\u4dbf\u4e00-\u9fff\uf900-\ufaff\uff00-\uffef]")
ESCAPES = {"n": "\n", "t": "\t", '"': '"', "\\": "\\", "r": "\r", "a": "\a", "'": "'"}


def unquote(text):
    out, i = [], 0
    while i < len(text):
        if text[i] == "\\" and i + 1 < len(text):
            out.append(ESCAPES.get(text[i + 1], text[i + 1]))
            i += 2
        else:
            out.append(text[i])
            i += 1
    return "".join(out)


def read_po(path):
    """{msgid: (msgstr, fuzzy)} of a .po or .pot file, the header left out."""
    entries, msgid, msgstr, fuzzy, part = {}, None, None, False, None

    def flush():
        if msgid:  # the header's msgid is empty
            entries[msgid] = (msgstr or "", fuzzy)

    with open(path, encoding="utf-8") as po:
        for line in po:
            line = line.strip()
            if not line:
                continue
            if line.startswith("#~"):
                continue  # obsolete entries are no part of the catalogue
            if line.startswith("#,"):
                flush()
                msgid, msgstr, part = None, None, None
                fuzzy = "fuzzy" in line
            elif line.startswith("#"):
                continue
            elif line.startswith("msgid "):
                if part == "str":
                    flush()
                    fuzzy = False
                msgid, msgstr, part = unquote(line[7:-1]), None, "id"
            elif line.startswith("msgstr "):
                msgstr, part = unquote(line[8:-1]), "str"
            elif line.startswith('"'):
                if part == "id":
                    msgid += unquote(line[1:-1])
                elif part == "str":
                    msgstr += unquote(line[1:-1])
    flush()
    return entries


def source_files(root):
    files = []
    for folder in SOURCE_FOLDERS:
        for base, _dirs, names in os.walk(os.path.join(root, folder)):
            files += [os.path.join(base, n) for n in names if n.endswith((".cpp", ".h"))]
    return sorted(files)


def protocol_labels(root):
    """The texts the protocol table shows the author, read the way its generator reads them."""
    sys.path.insert(0, os.path.join(root, "protocol"))
    try:
        import generate
        return generate.labels(generate.load(os.path.join(root, "protocol", "protocol.json")))
    finally:
        sys.path.pop(0)


def check_complete(root):
    faults = []
    pot = read_po(os.path.join(root, "po", "kovi.pot"))
    english = read_po(os.path.join(root, "po", "en.po"))
    for msgid in pot:
        msgstr, fuzzy = english.get(msgid, ("", False))
        if not msgstr:
            faults.append(f"po/en.po has no translation of {msgid!r}")
        elif fuzzy:
            faults.append(f"po/en.po marks its translation of {msgid!r} fuzzy")
    with tempfile.TemporaryDirectory() as temp:
        fresh = os.path.join(temp, "kovi.pot")
        relative = [os.path.relpath(f, root) for f in source_files(root)]
        subprocess.run(["xgettext", "--keyword=_", "--keyword=N_", "--from-code=UTF-8",
                        "--language=C++", "--sort-by-file", "--output=" + fresh] + relative,
                       cwd=root, check=True, stderr=subprocess.DEVNULL)
        extracted = read_po(fresh) if os.path.exists(fresh) else {}
    for label in protocol_labels(root):
        extracted.setdefault(label, ("", False))
    for msgid in extracted.keys() - pot.keys():
        faults.append(f"po/kovi.pot lacks {msgid!r}, marked in the sources (run po/update.sh)")
    for msgid in pot.keys() - extracted.keys():
        faults.append(f"po/kovi.pot still holds {msgid!r}, marked nowhere (run po/update.sh)")
    return faults


# A marker right before a literal: _( or N_( standing alone (MY_( is no marker).
MARKER = re.compile(r"(?<![A-Za-z0-9_])N?_\(\s*$")


def literals(text):
    """(line, literal text, marked) for every string literal of a C++ source."""
    found, code, chain_marked = [], "", None
    for literal in source_literals.literals(text):
        code += literal.before
        if literal.quote == "'":  # a character, part of the code between texts
            code += "'" + literal.body + "'"
            continue
        # A literal right after another (concatenation) shares its marker.
        if chain_marked is not None and not code.strip():
            marked = chain_marked
        else:
            marked = bool(MARKER.search(code))
        found.append((literal.line, literal.body if literal.quote == "R" else unquote(literal.body), marked))
        code, chain_marked = "", marked
    return found


def read_allowed(root):
    """{(file, literal)} from allowed-literals.txt: "FILE | LITERAL | REASON" lines."""
    allowed = set()
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "allowed-literals.txt")
    with open(path, encoding="utf-8") as listing:
        for number, text in enumerate(listing, 1):
            text = text.rstrip("\n")
            if not text.strip() or text.startswith("#"):
                continue
            parts = [p.strip() for p in text.split(" | ")]
            if len(parts) != 3 or not all(parts):
                raise SystemExit(f"allowed-literals.txt:{number}: write FILE | LITERAL | REASON")
            allowed.add((parts[0], unquote(parts[1])))
    return allowed


def check_scan(root, files):
    allowed = read_allowed(root)
    faults = []
    for path in files or source_files(root):
        relative = os.path.relpath(path, root)
        with open(path, encoding="utf-8") as source:
            text = source.read()
        for line, literal, marked in literals(text):
            if marked or not CJK.search(literal):
                continue
            if (relative, literal) in allowed:
                continue
            faults.append(f"{relative}:{line}: {literal!r} is shown without _() or N_() "
                          "(or add it to tests/catalogue/allowed-literals.txt with the reason)")
    return faults


def main(argv):
    if len(argv) < 3 or argv[1] not in ("complete", "scan"):
        print(__doc__, file=sys.stderr)
        return 2
    root = argv[2]
    faults = check_complete(root) if argv[1] == "complete" else check_scan(root, argv[3:])
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} fault(s)")
        return 1
    print("catalogue check passed")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
