#!/usr/bin/env python3
"""Writes assets/scene/projects.json: one project tile for every catalogue project with a price.

Each tile is a holder object under its page with the BuyButton on a child and the button's labels
under the button. The tiles are listed in catalogue order and placed as the controller's
InitializeBuyButtons(true) would place them: sorted by base price (stably), twelve to a page from
page 1 on, in 3 columns 170 apart and 4 rows 145 apart. The holder of Водка is named "Vodka",
the element the controller hides up to its launch date.

Run from the repository root: python3 assets/src/make_projects_scene.py
"""
import json
import re

ROW = re.compile(r'\{(\S+), (\d+), [-\d]+, [-\d]+, "[^"]*", "[^"]*", \d+')
# The page's first row sits at the top of the page area, under the header; the four rows end above
# the action button.
TILE_OFFSET = 232
TILE_WIDTH, TILE_HEIGHT = 160, 135
# Text colours: the price in white, what a unit adds to theft in gold and to kickbacks in green (as
# on the main page), the count in light grey.
GOLD, GREEN, GREY = "ecc05a", "7ad69a", "c8d2e4"
# A tile that can be bought is lighter than one that cannot.
TILE, TILE_DISABLED = "4a6294", "24324e"


def catalogue():
    text = open("game/economy/Incomes.cpp", encoding="utf-8").read()
    return [(name, int(price)) for name, price in ROW.findall(text) if int(price) > 0]


def label(name, position, width, height, size, tint=None):
    component = {"type": "Label", "FontSize": size, "Width": width, "Height": height}
    if tint:
        component["Tint"] = tint
    return {"name": name, "position": position, "components": [component]}


def tile(name, page, position):
    button = {
        "name": "BuyButton_" + name,
        "position": [0, TILE_OFFSET],
        "components": [
            {"type": "Sprite", "SpriteName": "Button", "Width": TILE_WIDTH, "Height": TILE_HEIGHT, "Tint": TILE},
            {"type": "Collider", "Size": [TILE_WIDTH, TILE_HEIGHT]},
            {"type": "BuyButton", "Data": name, "Listener": "Engine", "ListenerMethodUp": "Buy", "ColorDisabled": TILE_DISABLED,
             "Description": name + "_Description", "Price": name + "_Price", "Thief": name + "_Thief",
             "Rollback": name + "_Rollback", "Count": name + "_Count"},
        ],
        "children": [
            # The name takes up to three lines (long Russian names need them).
            label(name + "_Description", [0, 34], 152, 60, 16),
            label(name + "_Price", [0, -9], 150, 26, 22),
            label(name + "_Thief", [-38, -33], 76, 22, 17, GOLD),
            label(name + "_Rollback", [38, -33], 76, 22, 17, GREEN),
            label(name + "_Count", [0, -55], 150, 20, 16, GREY),
        ],
    }
    holder = "Vodka" if name == "Водка" else "Project_" + name
    return {"name": holder, "parent": "Page%d" % page, "position": position, "children": [button]}


def main():
    projects = catalogue()
    order = sorted(range(len(projects)), key=lambda i: projects[i][1])  # sorted() is stable
    place = {}
    for i, index in enumerate(order):
        page = i // 12 + 1
        place[index] = (page, [170 * (i % 3) - 170, -145 * ((i % 12) // 3)])
    objects = [tile(name, *place[i]) for i, (name, _) in enumerate(projects)]
    with open("assets/scene/projects.json", "w", encoding="utf-8") as out:
        out.write('{"objects": [\n' + ",\n".join(compact(o, 1) for o in objects) + "\n]}\n")


def compact(obj, depth):
    """An object with its components on one line and each child on lines of its own."""
    pad = "  " * depth
    head = {k: v for k, v in obj.items() if k != "children"}
    text = json.dumps(head, ensure_ascii=False)
    if "children" not in obj:
        return pad + text
    inner = ",\n".join(compact(c, depth + 1) for c in obj["children"])
    return pad + text[:-1] + ', "children": [\n' + inner + "\n" + pad + "]}"


if __name__ == "__main__":
    main()
