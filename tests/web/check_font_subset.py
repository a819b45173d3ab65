#!/usr/bin/python3
"""Every character the game can put on screen is in the web build's subset fonts.

The texts live in the C++ sources (the string table, the scenes), written as UTF-8 or as
\\uXXXX escapes. A character missing from the subset shows as an empty box in the browser only,
so the desktop's tests cannot see it.

    check_font_subset.py SUBSET_SCRIPT FONT_DIR SOURCE_DIR...
"""
import pathlib
import re
import subprocess
import sys
import tempfile

from fontTools.ttLib import TTFont

subset_script, font_dir, *source_dirs = sys.argv[1:]
ESCAPE = re.compile(r"\\u([0-9A-Fa-f]{4})|\\U([0-9A-Fa-f]{8})")
LITERAL = re.compile(r'"(?:[^"\\\n]|\\.)*"')


def used_characters():
    found = {}
    for folder in source_dirs:
        for path in sorted(pathlib.Path(folder).rglob("*")):
            if path.suffix not in (".cpp", ".hpp"):
                continue
            for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
                # Only string literals reach the screen; comments may hold anything.
                for literal in LITERAL.findall(line):
                    chars = {c for c in literal if ord(c) > 0x7E}
                    chars |= {chr(int(a or b, 16)) for a, b in ESCAPE.findall(literal)}
                    for c in chars:
                        found.setdefault(c, f"{path}:{number}")
    return found


with tempfile.TemporaryDirectory() as out:
    subprocess.run([subset_script, font_dir, out], check=True, stderr=subprocess.DEVNULL)
    used = used_characters()
    missing = []
    for font in ("DejaVuSans.ttf", "DejaVuSans-Bold.ttf"):
        cmap = TTFont(f"{out}/{font}").getBestCmap()
        # The table's basic Latin must be there too: letters typed into an input field.
        wanted = dict(used, **{chr(c): "basic Latin" for c in range(0x20, 0x7F)})
        wanted.update({chr(c): "Russian alphabet" for c in range(0x410, 0x450)})
        wanted["\u0401"] = wanted["\u0451"] = "Russian alphabet"
        for c, where in sorted(wanted.items()):
            if ord(c) not in cmap:
                missing.append(f"{font}: U+{ord(c):04X} {c!r} ({where})")
    if missing:
        print("Characters missing from the web fonts:\n  " + "\n  ".join(missing))
        sys.exit(1)
    print(f"{len(used)} non-ASCII characters of the game's texts are in both subset fonts")
