#!/usr/bin/env python3
"""The protocol-name check on the shapes of C++ and TypeScript it meets, and the table's own checks."""
import copy
import json
import os
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(ROOT, "protocol"))
import check_protocol_names  # noqa: E402
import generate  # noqa: E402


class ScannerTest(unittest.TestCase):
    def test_a_planted_literal_fails_the_check(self):
        cases = [
            ('void F() { SetEditVariable(var::kOperateType, "onWithdraw"); }\n', "onWithdraw"),
            ('if (command == "koviDrawn") Snap();\n', "koviDrawn"),
            # A script the maker writes names the web player's globals.
            ('return "window.koviPageCount = " + count;\n', "koviPageCount"),
        ]
        for text, name in cases:
            with self.subTest(name=name), tempfile.TemporaryDirectory() as temp:
                planted = os.path.join(temp, "Planted.cpp")
                with open(planted, "w", encoding="utf-8") as source:
                    source.write(text)
                faults = check_protocol_names.check(ROOT, [planted])
                self.assertEqual(len(faults), 1)
                self.assertIn(repr(name), faults[0])

    def test_description_names_are_checked_where_descriptions_are_read(self):
        cases = [
            # A reader of descriptions spells a name, an element type, a name in a type position.
            ('import { firstChild } from "../xml";\nconst p = firstChild(m, "letfBg");\n', ["'letfBg'"]),
            ('#include "Kovidesk/xml/XmlDocument.h"\nbool v = type == "pageTemplet";\n', ["'pageTemplet'"]),
            # Elsewhere the same words are other things; node kinds and record keys are no names,
            # nor a literal on a line that says so.
            ('const label = "page";\n', []),
            ('import { attr } from "./xml";\nif (c.kind === "element") f(c as Omit<M, "pages">);\n', []),
            ('import { attr } from "./xml";\nconst k = "page"; // not a description name: a kind\n', []),
        ]
        for source, expected in cases:
            with self.subTest(source=source), tempfile.TemporaryDirectory() as temp:
                planted = os.path.join(temp, "planted.cpp" if "#include" in source else "planted.ts")
                with open(planted, "w", encoding="utf-8") as out:
                    out.write(source)
                faults = check_protocol_names.check(ROOT, [planted])
                self.assertEqual(len(faults), len(expected), faults)
                for fault, name in zip(faults, expected):
                    self.assertIn(name, fault)
                    self.assertIn("description.json", fault)

    def test_the_table_refuses_what_would_generate_clashing_names(self):
        table = generate.load()
        broken = [
            ("fsCommands", lambda t: t["fsCommands"]["names"].append(dict(t["fsCommands"]["names"][0]))),
            ("fsCommands", lambda t: t["fsCommands"]["names"].append({"name": "on-save"})),
            ("editTypes", lambda t: t["editTypes"]["names"].append({"key": "again", "id": 2, "label": "x"})),
            ("editTypes", lambda t: t["editTypes"]["rail"].append("nowhere")),
            ("variables", lambda t: t["variables"]["names"].append({"key": "editType", "name": "x"})),
            # One key press that two actions would answer: Ctrl+Z is undo's, whatever Alt says.
            ("editorKeys", lambda t: t["editorKeys"]["names"][1]["chords"].append({"keys": ["Z"], "ctrl": True, "alt": False})),
            ("editorKeys", lambda t: t["editorKeys"]["names"][0]["chords"].append({"keys": [], "ctrl": True})),
            ("editorKeys", lambda t: t["editorKeys"]["names"][0]["chords"].append({"keys": ["q"], "ctrl": "yes"})),
        ]
        for group, damage in broken:
            with self.subTest(group=group):
                copy_ = copy.deepcopy(table)
                damage(copy_)
                with self.assertRaises(generate.TableError):
                    generate.check(copy_)


    def test_the_description_table_refuses_migrations_that_cannot_run(self):
        table = generate.load_description()
        broken = [
            ("an unknown rewrite", lambda t: t["migrations"]["steps"][0].update(rewrite="guess")),
            ("an element the table lacks", lambda t: t["migrations"]["steps"][0]["elements"].append("nowhere")),
            ("a version without a step", lambda t: t.update(formatVersion=t["formatVersion"] + 1)),
            ("steps out of order", lambda t: t["migrations"]["steps"].insert(0, dict(t["migrations"]["steps"][0], **{"from": 1}))),
        ]
        for name, damage in broken:
            with self.subTest(name), tempfile.TemporaryDirectory() as temp:
                copy_ = copy.deepcopy(table)
                damage(copy_)
                path = os.path.join(temp, "description.json")
                with open(path, "w", encoding="utf-8") as out:
                    json.dump(copy_, out)
                with self.assertRaises(generate.TableError):
                    generate.load_description(path)


if __name__ == "__main__":
    unittest.main()
