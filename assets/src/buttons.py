"""Round icon buttons (settings, sound, notifications, hint), the three faces of the
action button and the error screen's stopped clock."""
import math

from motifs import action_disc, badge, coin, note
from spritekit import (Canvas, Grad, CREAM, CREAM_DARK, GOLD, GOLD_DARK, GOLD_LIGHT, INK,
                       NAVY, NAVY_DEEP, RED, RED_DARK, SKIN, SKIN_DARK, STEEL, STEEL_LIGHT,
                       STEEL_PALE, WHITE, rgba, rot, star)

GLYPH = WHITE
SLASH = (232, 84, 76)


def _speaker(c):
    c.rrect((20, 38, 34, 58), 3, GLYPH)
    c.poly([(30, 38), (50, 24), (50, 72), (30, 58)], GLYPH)


def sound_on():
    c = badge(96)
    _speaker(c)
    c.arc(50, 48, 12, -50, 50, 5, GLYPH)
    c.arc(50, 48, 24, -50, 50, 5, GLYPH)
    return c.result()


def sound_off():
    c = badge(96)
    _speaker(c)
    c.line([(60, 38), (78, 58)], 6, SLASH)
    c.line([(78, 38), (60, 58)], 6, SLASH)
    return c.result()


def _bell(c):
    c.circle(48, 22, 5, GLYPH)
    c.poly([(26, 64), (30, 40), (36, 30), (48, 25), (60, 30), (66, 40), (70, 64)], GLYPH)
    c.ellipse((30, 24, 66, 56), GLYPH)
    c.rrect((20, 62, 76, 70), 4, GLYPH)
    c.circle(48, 74, 7, GOLD)


def notifications_on():
    c = badge(96)
    _bell(c)
    c.arc(48, 46, 34, 200, 235, 4, GOLD)
    c.arc(48, 46, 34, 305, 340, 4, GOLD)
    return c.result()


def notifications_off():
    c = badge(96)
    _bell(c)
    c.line([(22, 20), (76, 78)], 11, (58, 84, 126))
    c.line([(22, 20), (76, 78)], 6, SLASH)
    return c.result()


def hint():
    c = badge(96)
    c.circle(48, 40, 19, Grad(GOLD_LIGHT, GOLD, 20, 60))
    c.poly([(38, 50), (58, 50), (56, 62), (40, 62)], GOLD)
    c.rrect((39, 61, 57, 66), 2, STEEL_PALE)
    c.rrect((40, 67, 56, 72), 2, STEEL_PALE)
    c.rrect((43, 73, 53, 77), 2, STEEL_PALE)
    c.arc(48, 40, 11, 200, 260, 3, rgba(WHITE, 200))
    for a in (-150, -115, -65, -30):
        x0, y0 = 48 + 25 * math.cos(math.radians(a)), 40 + 25 * math.sin(math.radians(a))
        x1, y1 = 48 + 32 * math.cos(math.radians(a)), 40 + 32 * math.sin(math.radians(a))
        c.line([(x0, y0), (x1, y1)], 3.5, GOLD_LIGHT)
    return c.result()


def settings():
    c = badge(96)
    gear = c.layer()
    for k in range(8):
        tooth = rot([(43, 16), (53, 16), (54, 30), (42, 30)], k * 45, (48, 48))
        gear.poly(tooth, GLYPH)
    gear.circle(48, 48, 22, GLYPH)
    gear.cut(lambda d: d.ellipse(gear._b((39, 39, 57, 57)), fill=255))
    c.put(gear)
    c.circle(48, 48, 5, GOLD)
    return c.result()


def cloud():
    c = badge(96)
    for cx, cy, r in ((34, 54, 13), (50, 42, 18), (66, 52, 13)):
        c.circle(cx, cy, r, GLYPH)
    c.rrect((21, 48, 79, 67), 9, GLYPH)
    blue = (58, 86, 130)
    c.line([(38, 62), (38, 44)], 4, blue)
    c.poly([(31, 47), (45, 47), (38, 38)], blue)
    c.line([(58, 42), (58, 58)], 4, blue)
    c.poly([(51, 56), (65, 56), (58, 65)], blue)
    return c.result()


def leaderboard():
    c = badge(96)
    c.rrect((18, 50, 38, 76), 2, GLYPH)
    c.rrect((58, 58, 78, 76), 2, GLYPH)
    c.rrect((38, 38, 58, 76), 2, Grad(GOLD_LIGHT, GOLD, 38, 76))
    c.poly(star(48, 24, 9, 4), GOLD_LIGHT)
    return c.result()


def achievements():
    c = badge(96)
    gold = Grad(GOLD_LIGHT, GOLD, 20, 60)
    c.ring(30, 36, 9, 4, GOLD)
    c.ring(66, 36, 9, 4, GOLD)
    c.poly([(28, 22), (68, 22), (64, 44), (56, 54), (40, 54), (32, 44)], gold)
    c.ellipse((28, 16, 68, 28), gold)
    c.rect((44, 52, 52, 64), GOLD_DARK)
    c.rrect((34, 62, 62, 70), 2, GOLD)
    c.rrect((30, 69, 66, 77), 2, GOLD_DARK)
    c.arc(48, 30, 12, 110, 170, 3, rgba(WHITE, 170))
    return c.result()


def more_games():
    c = badge(96)
    c.circle(30, 60, 12, GLYPH)
    c.circle(66, 60, 12, GLYPH)
    c.rrect((16, 34, 80, 64), 15, GLYPH)
    pad = (58, 86, 130)
    c.rrect((24, 45, 40, 51), 1.5, pad)
    c.rrect((29, 40, 35, 56), 1.5, pad)
    c.circle(62, 44, 4, GOLD)
    c.circle(70, 52, 4, GOLD)
    return c.result()


def rate_game():
    """This game's own store page: a gold star to give."""
    c = badge(96)
    c.poly(star(48, 50, 32, 13), GOLD_DARK)
    c.poly(star(48, 48, 30, 12), Grad(GOLD_LIGHT, GOLD, 18, 74))
    c.poly(star(48, 48, 14, 6), rgba(WHITE, 60))
    return c.result()


def sister_game_one():
    """The first sibling game: a ballot box with a paper going in."""
    c = badge(96)
    c.rrect((38, 16, 58, 44), 2, WHITE)
    c.line([(42, 24), (54, 24)], 2.5, STEEL_LIGHT)
    c.line([(42, 30), (48, 36), (56, 22)], 3, RED)
    c.rrect((20, 40, 76, 78), 4, STEEL_PALE)
    c.rrect((20, 40, 76, 48), 3, WHITE)
    c.rrect((36, 42, 60, 46), 1.5, INK)
    c.rrect((40, 56, 56, 68), 2, Grad(GOLD_LIGHT, GOLD, 56, 68))
    return c.result()


def sister_game_two():
    """The second sibling game: a yacht on the water."""
    c = badge(96)
    c.poly([(50, 16), (50, 56), (76, 56)], WHITE)
    c.poly([(46, 24), (46, 56), (24, 56)], STEEL_PALE)
    c.rect((46, 14, 50, 60), GOLD_LIGHT)
    c.poly([(16, 60), (80, 60), (70, 72), (26, 72)], WHITE)
    c.line([(24, 66), (72, 66)], 2.5, GOLD)
    c.line([(22, 78), (30, 75), (38, 78), (46, 75), (54, 78), (62, 75), (70, 78)], 2.5, (130, 180, 236))
    return c.result()


def _clip_face(c, layer, size):
    layer.clip_circle(size / 2, size / 2, size / 2 - 13)
    c.put(layer)


def theft():
    # A hand in a grey suit sleeve grabbing a bundle of banknotes.
    size = 280
    c = action_disc(size)
    art = c.layer()
    notes = art.layer()
    for angle in (-26, 0, 26):
        fan = notes.layer()
        note(fan, 140, 108, 72, 112)
        notes.put(fan, angle, (140, 178))
    art.put(notes)
    suit = (120, 130, 150)
    art.poly([(150, 222), (200, 206), (250, 300), (176, 310)], Grad(suit, (84, 94, 114), 206, 300))
    art.poly([(144, 210), (198, 192), (206, 214), (152, 234)], WHITE)
    art.circle(176, 212, 4, GOLD)
    art.rrect((98, 150, 200, 232), 28, SKIN_DARK)
    fingers = ((92, 196), (94, 198), (98, 198), (106, 194))
    for k, (x0, x1) in enumerate(fingers):
        y = 152 + k * 20
        art.rrect((x0, y, x1, y + 20), 10, Grad(SKIN, SKIN_DARK, y, y + 20))
        art.line([(x1 - 26, y + 10), (x1 - 10, y + 10)], 2, rgba(SKIN_DARK, 210))
    art.rrect((80, 136, 164, 164), 14, Grad((246, 208, 170), SKIN, 136, 164))
    art.ellipse((140, 138, 162, 162), (250, 218, 188))
    art.outline(2.5, INK)
    _clip_face(c, art, size)
    return c.result()


def buy():
    # A shopping bag with a coin in front.
    size = 280
    c = action_disc(size)
    art = c.layer()
    art.arc(140, 118, 36, 180, 360, 9, CREAM_DARK)
    art.poly([(84, 108), (196, 108), (206, 214), (74, 214)], Grad(CREAM, (226, 208, 164), 108, 214))
    art.poly([(180, 108), (196, 108), (206, 214), (188, 214)], rgba(CREAM_DARK, 150))
    art.poly([(84, 108), (196, 108), (198, 124), (82, 124)], CREAM_DARK)
    art.circle(104, 118, 5, NAVY_DEEP)
    art.circle(176, 118, 5, NAVY_DEEP)
    coin(art, 178, 196, 40)
    art.outline(2.5, INK)
    _clip_face(c, art, size)
    return c.result()


def print_face():
    # Rollers turning out a fresh banknote.
    size = 280
    c = action_disc(size)
    art = c.layer()
    note(art, 140, 178, 130, 70, 0)
    note(art, 140, 226, 130, 70, 0)
    for y in (86, 118):
        art.rrect((66, y, 214, y + 30), 15, Grad((196, 206, 222), (96, 112, 140), y, y + 30))
        art.rrect((72, y + 5, 208, y + 10), 2.5, rgba(WHITE, 110))
        art.circle(66, y + 15, 13, GOLD_DARK)
        art.circle(214, y + 15, 13, GOLD_DARK)
        art.circle(66, y + 15, 6, GOLD_LIGHT)
        art.circle(214, y + 15, 6, GOLD_LIGHT)
    art.outline(2.5, INK)
    _clip_face(c, art, size)
    return c.result()


def error():
    # A stopped alarm clock: the game stops when the clock cannot be trusted.
    c = Canvas(256, 256)
    cx, cy, r = 128, 140, 88
    c.line([(70, 214), (56, 238)], 10, STEEL)
    c.line([(186, 214), (200, 238)], 10, STEEL)
    for x, a in ((72, -35), (184, 35)):
        bell = c.layer()
        bell.pie(x, 62, 30, 180, 360, Grad(GOLD_LIGHT, GOLD_DARK, 32, 62))
        bell.rect((x - 32, 60, x + 32, 66), GOLD_DARK)
        c.put(bell, a, (x, 62))
    c.line([(128, 52), (128, 40)], 8, STEEL)
    c.rrect((108, 30, 148, 42), 6, STEEL_LIGHT)
    c.circle(cx, cy, r, INK)
    c.circle(cx, cy, r - 4, Grad(STEEL_LIGHT, STEEL, cy - r, cy + r))
    c.circle(cx, cy, r - 16, Grad(WHITE, STEEL_PALE, cy - r, cy + r))
    for k in range(12):
        a = math.radians(k * 30)
        inner = r - (34 if k % 3 == 0 else 28)
        p0 = (cx + inner * math.sin(a), cy - inner * math.cos(a))
        p1 = (cx + (r - 22) * math.sin(a), cy - (r - 22) * math.cos(a))
        c.line([p0, p1], 5 if k % 3 == 0 else 3, NAVY)
    c.line([(cx, cy), (cx - 30, cy - 22)], 8, NAVY)
    c.line([(cx, cy), (cx + 36, cy - 38)], 5, NAVY)
    c.line([(cx, cy + 14), (cx - 10, cy + 46)], 2.5, RED)
    c.circle(cx, cy, 7, RED_DARK)
    c.circle(196, 198, 34, INK)
    c.circle(196, 198, 30, RED)
    c.rrect((183, 182, 192, 214), 2, WHITE)
    c.rrect((200, 182, 209, 214), 2, WHITE)
    return c.result()


BUTTONS = {
    "SoundOn": sound_on,
    "SoundOff": sound_off,
    "NotificationsOn": notifications_on,
    "NotificationsOff": notifications_off,
    "Hint": hint,
    "Settings": settings,
    "Cloud": cloud,
    "Leaderboard": leaderboard,
    "Achievements": achievements,
    "MoreGames": more_games,
    "RateGame": rate_game,
    "SisterGameOne": sister_game_one,
    "SisterGameTwo": sister_game_two,
    "Theft": theft,
    "Buy": buy,
    "Print": print_face,
    "Error": error,
}
