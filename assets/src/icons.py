"""Free-standing icons of the side activities, money icons and the project icon."""
from motifs import coin, note, sticker
from spritekit import (Canvas, Grad, CREAM, CREAM_DARK, GOLD, GOLD_DARK, GOLD_LIGHT,
                       NAVY_DEEP, STEEL, STEEL_LIGHT, STEEL_PALE, WHITE, WOOD, WOOD_DARK,
                       rgba)

UP = (92, 196, 120)
DOWN = (226, 92, 84)


def coin_icon():
    c = Canvas(64, 64)
    coin(c, 32, 32, 28)
    sticker(c, 1.5)
    return c.result()


def banknote_icon():
    c = Canvas(112, 64)
    note(c, 56, 32, 104, 56)
    sticker(c, 1.5)
    return c.result()


def racket():
    # A bat leaning behind a full money bag.
    c = Canvas(96, 96)
    bat = c.layer()
    bat.rrect((40, 6, 56, 48), 8, Grad(WOOD, WOOD_DARK, 40, 56, horizontal=True))
    bat.poly([(40, 38), (56, 38), (51, 70), (45, 70)], Grad(WOOD, WOOD_DARK, 40, 56, horizontal=True))
    bat.rrect((44.5, 64, 51.5, 84), 3, (52, 56, 70))
    bat.ellipse((41, 82, 55, 90), (52, 56, 70))
    c.put(bat, -32, (48, 48), offset=(-10, -2))
    c.ellipse((34, 44, 88, 92), Grad((214, 178, 118), (168, 130, 78), 44, 92))
    c.poly([(52, 48), (70, 48), (80, 30), (70, 36), (61, 28), (52, 36), (42, 30)], (200, 164, 106))
    c.rrect((48, 43, 74, 50), 3, WOOD_DARK)
    coin(c, 61, 70, 13)
    sticker(c)
    return c.result()


def bribe():
    # An envelope stuffed with banknotes.
    c = Canvas(96, 96)
    c.poly([(10, 44), (86, 44), (48, 14)], CREAM_DARK)
    note(c, 42, 38, 50, 30, -14)
    note(c, 56, 36, 50, 30, 10)
    c.rrect((10, 42, 86, 84), 5, CREAM)
    c.poly([(10, 44), (48, 68), (86, 44), (86, 80), (10, 80)], Grad(CREAM, (226, 210, 170), 44, 84))
    c.line([(12, 80), (42, 60)], 1.5, rgba(CREAM_DARK, 200))
    c.line([(84, 80), (54, 60)], 1.5, rgba(CREAM_DARK, 200))
    sticker(c)
    return c.result()


def forex():
    # A rising chart of candles on a small screen.
    c = Canvas(96, 96)
    c.rrect((8, 12, 88, 84), 10, Grad(STEEL, (38, 56, 88), 12, 84))
    for y in (30, 48, 66):
        c.line([(16, y), (80, y)], 1, rgba(STEEL_LIGHT, 70), caps=False)
    candles = [(22, 56, 70, 50, 74, UP), (36, 50, 62, 44, 66, DOWN),
               (50, 40, 56, 34, 60, UP), (64, 28, 44, 22, 48, UP)]
    for x, top, bottom, wick_top, wick_bottom, colour in candles:
        c.line([(x, wick_top), (x, wick_bottom)], 1.6, colour, caps=False)
        c.rect((x - 4, top, x + 4, bottom), colour)
    c.line([(14, 72), (34, 58), (48, 62), (76, 30)], 4, GOLD)
    c.poly([(80, 24), (80, 40), (66, 30)], GOLD)
    sticker(c)
    return c.result()


def hymn():
    # Two joined notes.
    c = Canvas(96, 96)
    heads = c.layer()
    heads.ellipse((16, 62, 40, 80), Grad(GOLD_LIGHT, GOLD, 62, 80))
    heads.ellipse((56, 54, 80, 72), Grad(GOLD_LIGHT, GOLD, 54, 72))
    c.put(heads, -18, (48, 68))
    c.rect((35, 24, 40.5, 70), GOLD)
    c.rect((75, 16, 80.5, 62), GOLD)
    c.poly([(35, 22), (80.5, 12), (80.5, 24), (35, 34)], GOLD_DARK)
    c.line([(14, 20), (22, 16)], 3, STEEL_PALE)
    c.line([(12, 32), (22, 30)], 3, STEEL_PALE)
    sticker(c)
    return c.result()


def video():
    # A screen with a play mark and the coin it pays.
    c = Canvas(96, 96)
    c.poly([(38, 70), (52, 70), (58, 80), (32, 80)], STEEL)
    c.rrect((6, 14, 84, 72), 9, Grad(STEEL_LIGHT, STEEL, 14, 72))
    c.rrect((12, 20, 78, 64), 5, NAVY_DEEP)
    c.poly([(37, 30), (37, 54), (57, 42)], GOLD)
    coin(c, 74, 70, 15)
    sticker(c)
    return c.result()


def project():
    # A public building with columns: what the money is invested in.
    c = Canvas(96, 96)
    stone = Grad(WHITE, STEEL_PALE, 10, 86)
    c.rect((10, 78, 86, 86), STEEL_PALE)
    c.rect((14, 72, 82, 78), stone)
    c.poly([(12, 36), (48, 14), (84, 36)], stone)
    c.rect((14, 36, 82, 43), STEEL_PALE)
    c.rect((16, 43, 80, 72), STEEL)
    for x in (20, 36, 52, 68):
        c.rect((x, 43, x + 8, 72), Grad(WHITE, (172, 188, 212), x, x + 8, horizontal=True))
    c.circle(48, 29, 5, GOLD)
    sticker(c)
    return c.result()


ICONS = {
    "Coin": coin_icon,
    "Banknote": banknote_icon,
    "Racket": racket,
    "Bribe": bribe,
    "Forex": forex,
    "Hymn": hymn,
    "Video": video,
    "Project": project,
}
