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
# The rows at the holders' places would cover the action button: the tile sits higher in its holder.
TILE_OFFSET = 200
# The lower rows still overlap the action button; the tiles are drawn and pressed above it.
DEPTH = 1


def catalogue():
    text = open("game/economy/Incomes.cpp", encoding="utf-8").read()
    return [(name, int(price)) for name, price in ROW.findall(text) if int(price) > 0]


def label(name, position, width, size, key=None):
    component = {"type": "Label", "Width": width, "Height": size + 8, "FontSize": size, "Depth": DEPTH}
    if key:
        component["Key"] = key
    return {"name": name, "position": position, "components": [component]}


def tile(name, page, position):
    button = {
        "name": "BuyButton_" + name,
        "position": [0, TILE_OFFSET],
        "components": [
            {"type": "Sprite", "SpriteName": "Panel", "Width": 160, "Height": 135, "Depth": DEPTH},
            {"type": "Collider", "Size": [160, 135], "Depth": DEPTH},
            {"type": "BuyButton", "Data": name, "Listener": "Engine", "ListenerMethodUp": "Buy",
             "Description": name + "_Description", "Price": name + "_Price", "Thief": name + "_Thief",
             "Rollback": name + "_Rollback", "Count": name + "_Count"},
        ],
        "children": [
            label(name + "_Description", [0, 45], 150, 16),
            label(name + "_Price", [0, 15], 150, 22),
            label(name + "_Thief", [-38, -15], 76, 16),
            label(name + "_Rollback", [38, -15], 76, 16),
            label(name + "_Count", [0, -45], 150, 18),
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
