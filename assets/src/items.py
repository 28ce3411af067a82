"""The five shop items and the screen's ornaments."""
import math

from motifs import coin_stack, note, sticker
from spritekit import (Canvas, Grad, CREAM, CREAM_DARK, GOLD, GOLD_DARK, GOLD_LIGHT, GREEN,
                       GREEN_DARK, NAVY, NAVY_DEEP, NAVY_LIGHT, RED, RED_DARK, STEEL,
                       STEEL_LIGHT, STEEL_PALE, WHITE, WOOD_DARK, rgba, star)


def diploma():
    # A certificate with a gold seal and ribbons.
    c = Canvas(128, 128)
    c.rect((22, 28, 106, 94), Grad(CREAM, (232, 216, 178), 28, 94))
    for x0, x1 in ((10, 26), (102, 118)):
        c.rrect((x0, 24, x1, 98), 8, Grad(CREAM, CREAM_DARK, x0, x1, horizontal=True))
        c.ellipse((x0 + 3, 20, x1 - 3, 30), CREAM_DARK)
    c.rrect((40, 36, 88, 42), 3, (150, 126, 88))
    for y, x1 in ((50, 94), (58, 90), (66, 94), (74, 74)):
        c.rrect((34, y, x1, y + 3.5), 1.7, rgba((150, 126, 88), 170))
    c.poly([(80, 92), (74, 118), (82, 112), (88, 118), (88, 94)], RED_DARK)
    c.poly([(92, 94), (92, 118), (98, 112), (106, 118), (100, 92)], RED)
    c.poly(star(90, 88, 17, 14, 12, 0), GOLD_DARK)
    c.circle(90, 88, 12, Grad(GOLD_LIGHT, GOLD, 76, 100))
    c.ring(90, 88, 8, 1.5, GOLD_DARK)
    sticker(c)
    return c.result()


def money_machine():
    # A printing machine feeding out a banknote.
    c = Canvas(128, 128)
    c.rect((22, 94, 34, 104), NAVY_LIGHT)
    c.rect((94, 94, 106, 104), NAVY_LIGHT)
    c.poly([(34, 40), (94, 40), (86, 18), (42, 18)], STEEL_LIGHT)
    c.poly([(44, 22), (84, 22), (88, 34), (40, 34)], WHITE)
    c.line([(112, 58), (122, 46)], 4, GOLD_DARK)
    c.circle(122, 46, 5, GOLD)
    c.rrect((14, 36, 114, 98), 10, Grad(STEEL_LIGHT, STEEL, 36, 98))
    c.rrect((20, 42, 108, 56), 4, NAVY)
    c.circle(30, 49, 4, (110, 220, 140))
    c.circle(42, 49, 4, GOLD)
    c.rrect((58, 46, 100, 52), 2, rgba(STEEL_PALE, 160))
    c.circle(112, 64, 11, GOLD_DARK)
    c.circle(112, 64, 6, GOLD_LIGHT)
    c.rrect((24, 66, 104, 76), 4, NAVY_DEEP)
    out = c.layer()
    note(out, 64, 88, 68, 36)
    out.clip_rect((0, 72, 128, 128))
    c.put(out)
    sticker(c)
    return c.result()


def vip():
    # A crown with gems.
    c = Canvas(128, 128)
    body = Grad(GOLD_LIGHT, GOLD, 30, 92)
    c.poly([(22, 90), (16, 40), (44, 64), (64, 28), (84, 64), (112, 40), (106, 90)], body)
    for x, y in ((16, 40), (64, 28), (112, 40)):
        c.circle(x, y, 7, GOLD)
        c.circle(x - 2, y - 2, 2.5, rgba(WHITE, 180))
    c.rrect((20, 84, 108, 102), 4, Grad(GOLD, GOLD_DARK, 84, 102))
    c.ellipse((56, 86, 72, 100), RED)
    c.circle(36, 93, 5, (80, 150, 230))
    c.circle(92, 93, 5, (80, 150, 230))
    c.poly([(64, 54), (70, 66), (64, 78), (58, 66)], RED)
    c.poly(star(106, 18, 9, 2.5, 4, -90), WHITE)
    sticker(c)
    return c.result()


def boost():
    # The offshore: an island with a palm and a pile of coins, with an arrow up.
    c = Canvas(128, 128)
    c.ellipse((6, 88, 122, 120), Grad((88, 160, 220), (50, 112, 176), 88, 120))
    c.arc(40, 112, 10, 200, 340, 2.5, rgba(WHITE, 170))
    c.arc(92, 110, 10, 200, 340, 2.5, rgba(WHITE, 170))
    c.ellipse((24, 78, 106, 104), Grad((240, 218, 160), (212, 180, 120), 78, 104))
    c.line([(74, 92), (76, 76), (80, 58), (86, 40)], 7, WOOD_DARK)
    for angle in (-160, -120, -70, -25, 15):
        a = math.radians(angle)
        tip = (86 + 34 * math.cos(a), 40 + 28 * math.sin(a) + 10)
        mid = (86 + 18 * math.cos(a), 40 + 18 * math.sin(a) - 2)
        c.poly([(86, 38), mid, tip, (86 + 14 * math.cos(a), 44 + 12 * math.sin(a))],
               GREEN if angle % 2 else GREEN_DARK)
    c.circle(82, 44, 4, WOOD_DARK)
    c.circle(90, 45, 4, WOOD_DARK)
    coin_stack(c, 48, 92, 13, 4)
    for y in (30, 44):
        c.line([(18, y + 10), (30, y), (42, y + 10)], 5, GOLD_LIGHT)
    sticker(c)
    return c.result()


def mask():
    # A thief's eye mask.
    c = Canvas(128, 128)
    dark = (44, 48, 62)
    shape = c.layer()

    def face(layer, grow, fill):
        layer.ellipse((18 - grow, 44 - grow, 66 + grow, 88 + grow), fill)
        layer.ellipse((62 - grow, 44 - grow, 110 + grow, 88 + grow), fill)
        layer.rect((40, 46 - grow, 88, 72), fill)

    face(shape, 2.5, STEEL_LIGHT)
    face(shape, 0, Grad((70, 76, 94), dark, 44, 88))
    shape.cut(lambda d: d.ellipse(shape._b((28, 56, 58, 74)), fill=255))
    shape.cut(lambda d: d.ellipse(shape._b((70, 56, 100, 74)), fill=255))
    shape.cut(lambda d: d.ellipse(shape._b((54, 80, 74, 100)), fill=255))
    for side in (1, -1):
        x = (lambda v: v) if side == 1 else (lambda v: 128 - v)
        c.line([(x(20), 62), (x(10), 66), (x(6), 76), (x(9), 92)], 4, dark)
        c.line([(x(20), 64), (x(12), 72), (x(14), 86)], 3, dark)
    c.put(shape)
    sticker(c)
    return c.result()


def _rosette(c, main, accent, core):
    """The eight-point folk rosette; the colours decide plain or VIP."""
    m = 48
    c.poly(star(m, m, 44, 30, 8, -90), main)
    c.poly(star(m, m, 32, 20, 8, -67.5), accent)
    c.circle(m, m, 18, main)
    c.poly(star(m, m, 15, 7, 4, -90), core)
    c.circle(m, m, 4, main)
    for k in range(8):
        a = math.radians(-90 + k * 45)
        c.circle(m + 37 * math.cos(a), m + 37 * math.sin(a), 2.5, core)


def ornament_default():
    c = Canvas(96, 96)
    _rosette(c, STEEL_LIGHT, NAVY_LIGHT, STEEL_PALE)
    return c.result()


def ornament_special():
    c = Canvas(96, 96)
    _rosette(c, GOLD, RED_DARK, GOLD_LIGHT)
    return c.result()


def christmas_tree():
    c = Canvas(96, 96)
    c.rect((43, 76, 53, 88), WOOD_DARK)
    for top, bottom, half in ((14, 42, 20), (28, 60, 28), (42, 80, 36)):
        c.poly([(48, top), (48 + half, bottom), (48 - half, bottom)], Grad(GREEN, GREEN_DARK, top, bottom))
    for x, y, colour in ((40, 38, RED), (56, 50, GOLD), (36, 62, (80, 150, 230)),
                         (62, 70, RED), (48, 60, WHITE)):
        c.circle(x, y, 3.8, colour)
    c.poly(star(48, 14, 10, 4.2), GOLD_LIGHT)
    sticker(c, 1.5)
    return c.result()


ITEMS = {
    "Diploma": diploma,
    "MoneyMachine": money_machine,
    "Vip": vip,
    "Boost": boost,
    "Mask": mask,
}

ORNAMENTS = {
    "Default": ornament_default,
    "Special": ornament_special,
    "ChristmasTree": christmas_tree,
}
