#!/usr/bin/python3
"""Draws the game's application icon into assets/icons/velmora-<size>.png.

The desktop menu, the package and the notifications use these. Run from anywhere:
/usr/bin/python3 assets/src/make_icons.py
"""
import os
import sys

sys.dont_write_bytecode = True  # leave no cache folder next to the scripts
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from PIL import Image  # noqa: E402

from motifs import coin, note  # noqa: E402
from spritekit import Canvas, Grad, INK, NAVY, NAVY_LIGHT, STEEL, rgba, WHITE  # noqa: E402

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "icons")
SIZES = (16, 24, 32, 48, 64, 128, 256)


def icon():
    """A deep blue rounded tile holding a tilted banknote under a big gold coin."""
    c = Canvas(256, 256)
    c.rrect((8, 8, 248, 248), 52, INK)
    c.rrect((14, 14, 242, 242), 47, Grad(NAVY_LIGHT, NAVY, 14, 242))
    c.ellipse((40, 20, 216, 110), rgba(WHITE, 22))
    c.ellipse((36, 196, 220, 232), rgba(STEEL, 90))
    note(c, 112, 104, 168, 96, angle=14)
    coin(c, 156, 156, 66)
    return c.result()


def main():
    os.makedirs(OUT, exist_ok=True)
    big = icon()
    for size in SIZES:
        picture = big if size == big.width else big.resize((size, size), Image.LANCZOS)
        picture.save(os.path.join(OUT, f"velmora-{size}.png"), optimize=True)
    print(f"{len(SIZES)} icons written to {os.path.normpath(OUT)}")


if __name__ == "__main__":
    main()
