#!/usr/bin/env python3
"""Cuts the game's fonts down for the web build, where every byte is downloaded.

The text fonts keep the characters of font_characters.txt; the icon font keeps the icons whose
names appear as string literals in the game's sources. A source file with a character outside
font_characters.txt stops the build, so a text added later cannot go missing on the web.

  subset_fonts.py --assets DIR --characters FILE --out DIR -- SOURCE...
"""
import argparse
import os
import re
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

TEXT_FONTS = ["fonts/DejaVuSans.ttf", "fonts/DejaVuSans-Bold.ttf"]
ICON_FONT = "icons/fontawesome-webfont.ttf"
ICON_NAMES = "icons/icon_names.txt"


def read_ranges(path):
    codepoints = set()
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            match = re.match(r"U\+([0-9A-Fa-f]{4,6})(?:-([0-9A-Fa-f]{4,6}))?(\s|$)", line)
            if not match:
                sys.exit(f"{path}:{number}: expected U+XXXX or U+XXXX-YYYY, got {line!r}")
            first = int(match.group(1), 16)
            last = int(match.group(2), 16) if match.group(2) else first
            codepoints.update(range(first, last + 1))
    return codepoints


STRING = re.compile(r'"((?:[^"\\]|\\.)*)"')
ESCAPE = re.compile(r'\\(x[0-9A-Fa-f]+|u[0-9A-Fa-f]{4}|U[0-9A-Fa-f]{8}|[0-7]{1,3}|.)')


def literal_text(body):
    """The text of a C++ string literal's body, its escapes decoded (bytes as UTF-8)."""
    out = bytearray()
    pos = 0
    for m in ESCAPE.finditer(body):
        out += body[pos:m.start()].encode("utf-8")
        e = m.group(1)
        if e[0] == "x":
            out.append(int(e[1:], 16) & 0xFF)
        elif e[0] in "uU":
            out += chr(int(e[1:], 16)).encode("utf-8")
        elif e[0] in "01234567":
            out.append(int(e, 8) & 0xFF)
        else:
            out += {"n": b"\n", "t": b"\t", "r": b"\r", "0": b"\0"}.get(e, e.encode("utf-8"))
        pos = m.end()
    out += body[pos:].encode("utf-8")
    return out.decode("utf-8", errors="replace")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--assets", required=True)
    parser.add_argument("--characters", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("sources", nargs="*")
    args = parser.parse_args()

    kept = read_ranges(args.characters)
    literals = set()
    for source in args.sources:
        with open(source, encoding="utf-8") as f:
            text = f.read()
        for number, line in enumerate(text.splitlines(), 1):
            # Characters written as they are, and those spelled with escapes in a string
            # literal ("\xE2\x88\x9E" is the infinity sign).
            spelled = [literal_text(m.group(1)) for m in STRING.finditer(line)]
            for ch in line + "".join(spelled):
                if ord(ch) > 0x7E and ord(ch) not in kept:
                    sys.exit(f"{source}:{number}: the character U+{ord(ch):04X} ({ch}) is not in "
                             f"{args.characters}; add it there so the web build's fonts draw it.")
        literals.update(re.findall(r'"([a-z0-9-]+)"', text))

    for name in TEXT_FONTS:
        options = subset.Options()
        options.layout_features = ["*"]
        options.name_IDs = ["*"]
        options.notdef_outline = True
        font = TTFont(os.path.join(args.assets, name))
        subsetter = subset.Subsetter(options)
        subsetter.populate(unicodes=kept)
        subsetter.subset(font)
        out = os.path.join(args.out, name)
        os.makedirs(os.path.dirname(out), exist_ok=True)
        font.save(out)

    icons = {}
    with open(os.path.join(args.assets, ICON_NAMES), encoding="utf-8") as f:
        header = [line for line in f if line.startswith("#")]
    with open(os.path.join(args.assets, ICON_NAMES), encoding="utf-8") as f:
        for line in f:
            parts = line.split()
            if len(parts) == 2 and not line.startswith("#") and parts[0] in literals:
                icons[parts[0]] = int(parts[1], 16)
    options = subset.Options()
    options.notdef_outline = True
    font = TTFont(os.path.join(args.assets, ICON_FONT))
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=set(icons.values()))
    subsetter.subset(font)
    out = os.path.join(args.out, ICON_FONT)
    os.makedirs(os.path.dirname(out), exist_ok=True)
    font.save(out)
    with open(os.path.join(args.out, ICON_NAMES), "w", encoding="utf-8") as f:
        f.writelines(header)
        f.write("# Cut down for the web build to the icons the game's sources name.\n")
        for name, code in sorted(icons.items()):
            f.write(f"{name} {code:x}\n")


if __name__ == "__main__":
    main()
