"""The desktop's language as the suite's programs hand it to the web engine (navigator.language),
for the tools that stand in for them."""

from gi.repository import GLib


def desktop_languages():
    """The first of LANGUAGE, LC_ALL, LC_MESSAGES, LANG that names a language; Chinese, the
    source language, without."""
    for name in GLib.get_language_names():
        tag = name.split(".")[0].split("@")[0]
        if tag and tag not in ("C", "POSIX"):
            return [tag.replace("_", "-")]
    return ["zh-CN"]
