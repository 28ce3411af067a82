#!/usr/bin/python3
"""Draws every sprite of the game into assets/sprites/ and writes sprites.json.

Run from anywhere: /usr/bin/python3 assets/src/make_sprites.py
"""
import json
import os
import sys

sys.dont_write_bytecode = True  # leave no cache folder next to the scripts
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from buttons import BUTTONS  # noqa: E402
from faces import FACES  # noqa: E402
from icons import ICONS  # noqa: E402
from items import ITEMS, ORNAMENTS  # noqa: E402
from spritekit import desaturate  # noqa: E402

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "sprites")


def build():
    """Returns name -> (picture, border or None), the shop items with their greyed twins."""
    sprites = {}
    for name, draw in FACES.items():
        sprites[name] = draw()
    for table in (ICONS, BUTTONS, ORNAMENTS):
        for name, draw in table.items():
            sprites[name] = (draw(), None)
    for name, draw in ITEMS.items():
        picture = draw()
        sprites[name] = (picture, None)
        sprites[name + "Inactive"] = (desaturate(picture), None)
    return sprites


def main():
    os.makedirs(OUT, exist_ok=True)
    index = {}
    for name, (picture, border) in sorted(build().items()):
        picture.save(os.path.join(OUT, name + ".png"), optimize=True)
        entry = {"file": name + ".png", "width": picture.width, "height": picture.height}
        if border is not None:
            entry["border"] = list(border)
        index[name] = entry
    with open(os.path.join(OUT, "sprites.json"), "w", encoding="utf-8") as f:
        json.dump({"sprites": index}, f, indent=2)
        f.write("\n")
    print(f"{len(index)} sprites written to {os.path.normpath(OUT)}")


if __name__ == "__main__":
    main()
