#!/usr/bin/env python3
"""The literal scanner on the shapes of C++ and TypeScript the checks meet."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import source_literals  # noqa: E402


class SourceLiteralsTest(unittest.TestCase):
    def test_reads_literals_in_code_only(self):
        cases = [
            ('if (command == "onSaveKovi") Save();', [(1, '"', "onSaveKovi")]),
            ("this.fscommand('onSaveKovi', text);", [(1, "'", "onSaveKovi")]),
            ("const a = `one\n${b}`;", [(1, "`", "one\n${b}")]),
            # Comments hold no literals; longer literals keep their whole text.
            ('// answers "onSaveKovi"\n/* "onSaveKovi" */ f("x later");', [(2, '"', "x later")]),
            # An escaped quote does not end a literal; lines are counted across comments and literals.
            ('f("a \\" b");\n/*\n*/\ng(`\n`, "c");', [(1, '"', 'a \\" b'), (4, "`", "\n"), (5, '"', "c")]),
            # C++: a raw string runs to its own delimiter; a prefix belongs to the literal.
            ('auto s = R"js(say("hi"))js"; auto w = u8"字";', [(1, "R", 'say("hi")'), (1, '"', "字")]),
            ("char q = '\"'; f(\"x\");", [(1, "'", '"'), (1, '"', "x")]),
            # An unclosed literal ends at its line.
            ('f("open\ng("next");', [(1, '"', "open"), (2, '"', "next")]),
        ]
        for source, expected in cases:
            with self.subTest(source=source):
                found = [(lit.line, lit.quote, lit.body) for lit in source_literals.literals(source)]
                self.assertEqual(found, expected)

    def test_hands_on_the_code_before_each_literal(self):
        source = 'a(_( /* x */ u8"one") + b"two"'
        found = source_literals.literals(source)
        self.assertEqual([(lit.before, source[lit.offset:lit.offset + 3]) for lit in found],
                         [("a(_(  ", 'u8"'), (") + b", '"tw')])


if __name__ == "__main__":
    unittest.main()
