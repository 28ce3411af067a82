"""Motifs that recur in several pictures: banknotes, coins, round badges, the action disc."""
from spritekit import (Canvas, Grad, GOLD, GOLD_DARK, GOLD_LIGHT, INK, NAVY, NAVY_DEEP, NOTE,
                       NOTE_DARK, NOTE_PALE, WHITE, rgba)


def note(c, cx, cy, w, h, angle=0.0):
    """A banknote of this game's own design, centred on (cx, cy), turned by angle."""
    layer = c.layer()
    x0, y0, x1, y1 = cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2
    r = min(w, h) * 0.08
    b = min(w, h) * 0.09
    layer.rrect((x0, y0, x1, y1), r, NOTE_DARK)
    layer.rrect((x0 + b * 0.5, y0 + b * 0.5, x1 - b * 0.5, y1 - b * 0.5), r * 0.7, NOTE)
    layer.rrect((x0 + b * 1.4, y0 + b * 1.4, x1 - b * 1.4, y1 - b * 1.4), r * 0.5, NOTE_PALE)
    layer.rrect((x0 + b * 1.9, y0 + b * 1.9, x1 - b * 1.9, y1 - b * 1.9), r * 0.4, NOTE)
    m = min(w, h) * 0.2
    layer.circle(cx, cy, m, NOTE_PALE)
    layer.circle(cx, cy, m * 0.62, NOTE_DARK)
    # corner value marks
    s = min(w, h) * 0.09
    for mx, my in ((x0 + b * 2.6, y0 + b * 2.6), (x1 - b * 2.6, y1 - b * 2.6)):
        layer.circle(mx, my, s * 0.6, NOTE_DARK)
    c.put(layer, angle, (cx, cy))


def coin(c, cx, cy, r):
    """A gold coin with a rim, an inner ring and the game's chevron."""
    c.circle(cx, cy, r, GOLD_DARK)
    c.circle(cx, cy - r * 0.06, r * 0.9, Grad(GOLD_LIGHT, GOLD, cy - r, cy + r))
    c.ring(cx, cy - r * 0.06, r * 0.68, max(1.0, r * 0.07), GOLD_DARK)
    k = r * 0.34
    y = cy - r * 0.06
    c.line([(cx - k, y - k * 0.7), (cx, y + k * 0.8), (cx + k, y - k * 0.7)], r * 0.14, GOLD_DARK)
    c.arc(cx, cy - r * 0.06, r * 0.8, 200, 250, max(1.0, r * 0.08), rgba(WHITE, 150))


def coin_stack(c, cx, bottom, r, count):
    """Coins seen from the side, piled up from bottom."""
    t = r * 0.32
    for i in range(count):
        y = bottom - i * t
        c.ellipse((cx - r, y - r * 0.45, cx + r, y + r * 0.1), GOLD_DARK)
        c.ellipse((cx - r, y - r * 0.55 - t * 0.4, cx + r, y - t * 0.4), GOLD)
    y = bottom - (count - 1) * t
    c.ellipse((cx - r * 0.7, y - r * 0.47 - t * 0.4, cx + r * 0.7, y - r * 0.1 - t * 0.4), GOLD_LIGHT)


def badge(size):
    """The round steel face of the small icon buttons."""
    c = Canvas(size, size)
    m = size / 2
    c.circle(m, m, m - 1, INK)
    c.circle(m, m, m - 4, Grad((84, 116, 164), (48, 70, 108), 4, size - 4))
    c.ellipse((m * 0.42, 6, size - m * 0.42, m * 0.72), rgba(WHITE, 26))
    return c


def action_disc(size):
    """The big round action button: a gold rim around a deep blue face."""
    c = Canvas(size, size)
    m = size / 2
    c.circle(m, m + 3, m - 2, rgba(INK, 140))
    c.circle(m, m, m - 3, Grad(GOLD_LIGHT, GOLD_DARK, 0, size))
    c.circle(m, m, m - 12, Grad((70, 104, 154), NAVY, 12, size - 12))
    c.ring(m, m, m - 12, 3, rgba(NAVY_DEEP, 160))
    c.ellipse((m * 0.4, 18, size - m * 0.4, m * 0.78), rgba(WHITE, 22))
    return c


def sticker(c, width=2.0):
    """The dark contour that makes a free-standing icon read on light and dark faces."""
    c.outline(width, INK)

