#!/usr/bin/env python3
"""Checks that the protocol's names are written once: in protocol/protocol.json.

check_protocol_names.py ROOT [FILE...]
    no string literal of the programs' and the movies' sources spells a name of the protocol
    table (an FSCommand, a command message, a variable or one of its values, a name the web site
    sets on window), whole or as a script's "window.NAME"; the sources use the generated names
    instead. Tests and documents spell them on purpose: they check the wire.
    The same holds for the description's names (protocol/description.json) in every source that
    reads or writes a description: such a source includes one of the XML readers or the page scan
    (C++) or imports the movies' XML module (TypeScript). The XML layers themselves and the
    command-message code, whose XML is the protocol's and not a description, are not such sources.
Exit 0 when the check passes, 1 with the faults listed, 2 for wrong use.
"""
import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "literals"))
import source_literals  # noqa: E402

SOURCE_FOLDERS = ["Kovidesk", "Kovirun", "Kovileaf", "KoviPriview", "KoviRender", "Kovibase",
                  "Kovithreads", "moviehost", "skin", "format", "language", "platform", "movies/src"]
EXTENSIONS = (".cpp", ".h", ".ts", ".js", ".mjs")
# A script written inside a literal names a global as "window.NAME".
WINDOW_PROPERTY = re.compile(r"\bwindow\.([A-Za-z_$][A-Za-z0-9_$]*)")
# How a source shows that it reads or writes XML.
XML_USER = re.compile(r'#include\s+["<](?:Kovidesk/xml/Xml(?:Document|Tree)\.h|pugixml\.hpp|'
                      r'Kovidesk/project/DescriptionWalk\.h|Kovidesk/publish/WebDescriptionScripts\.h)[">]'
                      r'|from\s+"(?:\.\.?/)+(?:shared/)?(?:xml|fields)"')
# XML that is not a description: the generic layers and the command messages.
NOT_DESCRIPTION = ("Kovidesk/xml/", "Kovidesk/flash/CommandMessage.", "movies/src/shared/xml.ts",
                   "movies/src/shared/fields.ts", "movies/src/shared/command.ts")


def protocol_names(root):
    sys.path.insert(0, os.path.join(root, "protocol"))
    try:
        import generate
        return generate.wire_names(generate.load(os.path.join(root, "protocol", "protocol.json")))
    finally:
        sys.path.pop(0)


def description_names(root):
    sys.path.insert(0, os.path.join(root, "protocol"))
    try:
        import generate
        table = generate.load_description(os.path.join(root, "protocol", "description.json"))
        return {row["name"] for group, *_ in generate.DESCRIPTION_GROUPS for row in table[group]["names"]}
    finally:
        sys.path.pop(0)


def reads_descriptions(root, path, text):
    relative = os.path.relpath(path, root).replace(os.sep, "/")
    return not relative.startswith(NOT_DESCRIPTION) and XML_USER.search(text) is not None


# Literals that spell a word of the description but are not one of its names: an XML node's kind
# ("element"), the keys of a record type (Omit<Magazine, "pages">), and any literal on a line that
# says so with the comment NOT_A_NAME_MARK.
NOT_A_NAME_BEFORE = re.compile(r"(\bkind\s*(?:===|!==|:)|\b(?:Omit|Pick)<[^<>]*,)\s*$")


NOT_A_NAME_MARK = "// not a description name"


def not_a_name(text, at):
    line_end = text.find("\n", at)
    return (NOT_A_NAME_BEFORE.search(text[max(0, at - 80):at]) is not None
            or NOT_A_NAME_MARK in text[at:len(text) if line_end < 0 else line_end])


def source_files(root):
    files = []
    for folder in SOURCE_FOLDERS:
        for base, dirs, names in os.walk(os.path.join(root, folder)):
            dirs[:] = [d for d in dirs if d not in ("node_modules", "out")]
            files += [os.path.join(base, n) for n in names if n.endswith(EXTENSIONS)]
    return sorted(files)


def check(root, files):
    names = protocol_names(root)
    described = description_names(root)
    faults = []
    for path in files or source_files(root):
        with open(path, encoding="utf-8") as source:
            text = source.read()
        description = reads_descriptions(root, path, text)
        for line, at, _quote, body, _before in source_literals.literals(text):
            spelled = [body] if body in names else []
            spelled += [name for name in WINDOW_PROPERTY.findall(body) if name in names]
            for name in spelled:
                faults.append(f"{os.path.relpath(path, root)}:{line}: the protocol name {name!r} is "
                              "spelled out: use its generated name (protocol/protocol.json)")
            if not spelled and description and body in described and not not_a_name(text, at):
                faults.append(f"{os.path.relpath(path, root)}:{line}: the description name {body!r} is "
                              "spelled out: use its generated name (protocol/description.json)")
    return faults


def main(argv):
    if len(argv) < 2 or not os.path.isdir(argv[1]):
        print(__doc__, file=sys.stderr)
        return 2
    faults = check(argv[1], argv[2:])
    for fault in faults:
        print(fault)
    if faults:
        return 1
    print("protocol names check passed")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
