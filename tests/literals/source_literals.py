"""The string literals of a C++ or TypeScript source, for the checks that read the sources' texts.

Good enough for the sources as written here: comments are skipped; "", '' and `` literals are read
to their closing quote past escaped ones (a template literal's substitutions stay in its body); a
C++ raw string R"delim(...)delim" and the u8, u, U and L prefixes are known.
"""
import re
from collections import namedtuple

# line: where the literal begins; offset: of its first character (its prefix, if any); quote: '"',
# "'", "`", or "R" for a raw string; body: the text between its delimiters, escapes as written;
# before: the code since the previous literal (or the start), comments left out.
Literal = namedtuple("Literal", "line offset quote body before")

_PREFIX = r"(?<![A-Za-z0-9_])(?:u8|u|U|L)"
_NEXT = re.compile(r"//|/\*|" + _PREFIX + r'?R"(?P<delim>[^()\\\s"]{0,16})\(|' + _PREFIX + r'"|["\'`]')


def literals(text):
    found, pieces, code_from = [], [], 0
    line, line_at, i = 1, 0, 0
    while True:
        match = _NEXT.search(text, i)
        if not match:
            return found
        start, token = match.start(), match.group(0)
        if token in ("//", "/*"):
            pieces.append(text[code_from:start])
            if token == "//":
                end = text.find("\n", start)
                end = len(text) if end < 0 else end
            else:
                end = text.find("*/", start + 2)
                end = len(text) if end < 0 else end + 2
            i = code_from = end
            continue
        if match.group("delim") is not None:
            close = ")" + match.group("delim") + '"'
            body_at = match.end()
            body_end = text.find(close, body_at)
            body_end = len(text) if body_end < 0 else body_end
            quote, end = "R", body_end + len(close)
        else:
            quote = token[-1]
            body_at = j = match.end()
            while j < len(text) and text[j] != quote and (quote == "`" or text[j] != "\n"):
                j += 2 if text[j] == "\\" else 1
            body_end, end = j, j + 1
        line += text.count("\n", line_at, start)
        line_at = start
        pieces.append(text[code_from:start])
        found.append(Literal(line, start, quote, text[body_at:body_end], "".join(pieces)))
        pieces, i = [], end
        code_from = min(end, len(text))
