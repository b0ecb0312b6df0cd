#!/usr/bin/env python3
"""The literal scanner of check_catalogue.py on the shapes of C++ it meets."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_catalogue  # noqa: E402


def unmarked_chinese(source):
    return [text for _line, text, marked in check_catalogue.literals(source)
            if not marked and check_catalogue.CJK.search(text)]


class ScannerTest(unittest.TestCase):
    def test_finds_only_texts_outside_the_markers(self):
        cases = [
            ('ShowMessage("文件丢失！");', ["文件丢失！"]),
            ('ShowMessage(N_("文件丢失！"));', []),
            ('label->SetLabel(_("确定"));', []),
            ('Wx("确定")', ["确定"]),
            # A marker's name must stand alone: MY_("x") is no marker.
            ('MY_("确定")', ["确定"]),
            # Adjacent literals are one text, marked or not as a whole.
            ('Tr(N_("第一行\\n"\n      "第二行"))', []),
            ('std::string t = "第一行"\n    "第二行";', ["第一行", "第二行"]),
            # Comments and character literals are not texts.
            ('// "确定" in a comment\n/* "取消" */ char c = \'"\'; f("封面");', ["封面"]),
            ('auto page = R"(<p>封面</p>)";', ["<p>封面</p>"]),
            ('Filled(Tr(N_("第 {number} 页")), {{"{number}", n}});', []),
            ('printf("escaped \\" quote 封底");', ['escaped " quote 封底']),
        ]
        for source, expected in cases:
            with self.subTest(source=source):
                self.assertEqual(unmarked_chinese(source), expected)

    def test_reports_the_line(self):
        found = check_catalogue.literals('int a;\n/* two\nlines */\nf("封面");\n')
        self.assertEqual([(line, text) for line, text, _m in found], [(4, "封面")])


if __name__ == "__main__":
    unittest.main()
