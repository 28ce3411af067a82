"""Stretchable faces (buttons, panels, bars, tabs) and the screen backdrop.

Each function returns (picture, border); border is the 9-slice (left, top, right, bottom)
in pixels, or None for a picture that is not stretched by slices.
"""
import math

import numpy as np
from PIL import Image

from spritekit import (BLUE, Canvas, Grad, INK, NAVY, NAVY_DEEP, NAVY_LIGHT, STEEL,
                       STEEL_LIGHT, WHITE, rgba)


def _button(w, h, r):
    # Neutral light so the scene can tint it; the lip at the bottom gives depth.
    c = Canvas(w, h)
    c.rrect((0, 2, w, h), r, rgba(INK, 110))
    c.rrect((0, 0, w, h - 3), r, (176, 184, 198))
    c.rrect((2, 2, w - 2, h - 6), r - 2, Grad((252, 253, 255), (222, 227, 236), 2, h - 6))
    c.rrect((r * 0.5, 4, w - r * 0.5, 8), 2, rgba(WHITE, 150))
    return c.result()


def button():
    return _button(96, 96, 22), (28, 28, 28, 28)


def button_wide():
    return _button(320, 96, 26), (32, 30, 32, 30)


def panel():
    c = Canvas(128, 128)
    c.rrect((0, 0, 128, 128), 24, rgba(NAVY_DEEP, 235))
    c.rrect((2, 2, 126, 126), 22, Grad(rgba(NAVY_LIGHT, 245), rgba(NAVY, 245), 2, 126))
    c.rrect_line((3, 3, 125, 125), 21, 1, rgba(STEEL_LIGHT, 70))
    return c.result(), (32, 32, 32, 32)


def captcha():
    # A dialog: a header band at the top that the title sits on, a faint
    # wavy pattern over the body like the noise of a puzzle picture.
    w, h = 480, 400
    c = Canvas(w, h)
    c.rrect((0, 4, w, h), 30, rgba(INK, 150))
    c.rrect((0, 0, w, h - 4), 30, NAVY_DEEP)
    c.rrect((3, 3, w - 3, h - 7), 27, Grad(NAVY_LIGHT, NAVY, 3, h - 7))
    band = c.layer()
    band.rrect((3, 3, w - 3, 90), 27, Grad((84, 116, 164), STEEL, 3, 62))
    band.clip_rect((0, 0, w, 62))
    c.put(band)
    c.rect((3, 60, w - 3, 62), rgba(STEEL_LIGHT, 120))
    waves = c.layer()
    for k in range(9):
        y0 = 96 + k * 32
        pts = [(x, y0 + 6 * math.sin(x / 23.0 + k)) for x in range(44, w - 43, 4)]
        waves.line(pts, 2, rgba(STEEL_LIGHT, 22))
    c.put(waves)
    return c.result(), (40, 72, 40, 40)


def tab():
    c = Canvas(136, 56)
    c.rrect((0, 0, 136, 56), 14, (178, 186, 200))
    c.rrect((2, 2, 134, 54), 12, Grad((246, 248, 252), (224, 229, 238), 2, 54))
    return c.result(), (18, 18, 18, 18)


def tab_marker():
    c = Canvas(128, 8)
    c.rrect((0, 0, 128, 8), 4, BLUE)
    c.rrect((3, 1, 125, 3), 1, rgba(WHITE, 90))
    return c.result(), (4, 0, 4, 0)


def bar_back():
    c = Canvas(256, 24)
    c.rrect((0, 0, 256, 24), 12, rgba(NAVY_DEEP, 235))
    c.rrect((1, 1, 255, 23), 11, rgba(INK, 255))
    c.rrect((2, 4, 254, 22), 10, (30, 42, 64))
    return c.result(), (12, 0, 12, 0)


def bar_fill():
    # White so each bar takes its own tint; a soft shine along the top.
    c = Canvas(256, 24)
    c.rrect((1, 1, 255, 23), 11, Grad((255, 255, 255), (214, 220, 230), 1, 23))
    c.rrect((8, 4, 248, 9), 3, rgba(WHITE, 170))
    return c.result(), (12, 0, 12, 0)


def background():
    """The portrait backdrop: navy to deep navy with a faint engraved rosette."""
    w, h = 550, 1100
    y = np.linspace(0, 1, h)[:, None]
    x = np.linspace(-1, 1, w)[None, :]
    top, bottom = np.array((34, 50, 78), float), np.array((14, 21, 35), float)
    t = np.clip(y ** 0.9, 0, 1)
    base = top[None, None, :] * (1 - t[..., None]) + bottom[None, None, :] * t[..., None]
    vignette = 1 - 0.22 * np.clip(x ** 2 * 0.8 + (y - 0.45) ** 2 * 0.6, 0, 1)
    base = base * vignette[..., None]
    # Engraved rosette lines, like the fine print of a banknote.
    cx, cy = 275, 360
    xx, yy = np.meshgrid(np.arange(w) - cx, np.arange(h) - cy)
    rr = np.hypot(xx, yy)
    th = np.arctan2(yy, xx)
    glow = np.zeros((h, w))
    for k in range(6):
        radius = 120 + 26 * k + 18 * np.sin(12 * th + k * 0.7)
        glow += np.exp(-((rr - radius) / 1.1) ** 2)
    fade = np.clip(1 - rr / 460, 0, 1)
    lines = np.clip(glow, 0, 1) * fade * 16
    base = base + lines[..., None] * np.array((0.7, 0.85, 1.0))
    # A fixed ordered dither hides banding without random noise.
    bayer = np.array([[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]) / 16 - 0.5
    dither = np.tile(bayer, (h // 4 + 1, w // 4 + 1))[:h, :w]
    img = np.clip(base + dither[..., None], 0, 255).astype(np.uint8)
    # Fewer than 300 shades are used: a palette keeps the file small at no visible cost.
    picture = Image.fromarray(img, "RGB").quantize(256, dither=Image.Dither.NONE)
    return picture, None


FACES = {
    "Button": button,
    "ButtonWide": button_wide,
    "Panel": panel,
    "Captcha": captcha,
    "Tab": tab,
    "TabMarker": tab_marker,
    "BarBack": bar_back,
    "BarFill": bar_fill,
    "Background": background,
}
