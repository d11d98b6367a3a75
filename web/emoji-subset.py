#!/usr/bin/env python3
"""Cuts the colour emoji font down to the emoji the game can show: every emoji character in the
data folder and the sources (food, props, badges), with the joiners and variation selectors
that combine them. The whole font is ten megabytes; the cut is a small part of it.

    web/emoji-subset.py FONT OUT SOURCE_DIR...
"""
import sys
from pathlib import Path

from fontTools import subset


def is_emoji(cp: int) -> bool:  # as the canvas splits text into emoji runs (SdlCanvas.cpp)
    return (0x1F000 <= cp <= 0x1FAFF or 0x2600 <= cp <= 0x27BF or cp in (0x2B50, 0x2B55, 0x2705, 0x231B, 0x23F0, 0x23F3))


def main() -> int:
    if len(sys.argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    font, out, dirs = sys.argv[1], sys.argv[2], sys.argv[3:]
    found = {0x200D, 0xFE0F}
    for d in dirs:
        for f in Path(d).rglob("*"):
            if f.is_file() and f.suffix in (".json", ".txt", ".cpp", ".h", ".csv"):
                found.update(ord(c) for c in f.read_text(errors="ignore") if is_emoji(ord(c)))
    options = subset.Options()
    options.layout_features = ["*"]  # the joined sequences are ligatures
    options.drop_tables = []
    options.notdef_outline = True
    cutter = subset.Subsetter(options)
    loaded = subset.load_font(font, options)
    cutter.populate(unicodes=sorted(found))
    cutter.subset(loaded)
    subset.save_font(loaded, out, options)
    print(f"{len(found)} characters, {Path(out).stat().st_size} bytes", file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
