"""Small drawing kit for the game's sprites.

Coordinates are given in on-screen pixels; every shape is drawn SS times larger
and the finished picture is box-averaged down, which gives smooth edges.
"""
import math

import numpy as np
from PIL import Image, ImageChops, ImageDraw

SS = 4  # supersampling factor

# The palette shared by every picture.
INK = (16, 23, 38)
NAVY_DEEP = (15, 22, 37)
NAVY = (27, 39, 62)
NAVY_LIGHT = (40, 58, 90)
STEEL = (66, 94, 138)
STEEL_LIGHT = (122, 152, 196)
STEEL_PALE = (190, 204, 224)
WHITE = (242, 245, 250)
BLUE = (70, 146, 236)
GOLD = (236, 182, 62)
GOLD_LIGHT = (255, 224, 134)
GOLD_DARK = (176, 122, 34)
NOTE = (116, 170, 118)
NOTE_DARK = (74, 126, 84)
NOTE_PALE = (196, 226, 190)
RED = (214, 78, 70)
RED_DARK = (156, 46, 46)
CREAM = (244, 232, 200)
CREAM_DARK = (208, 188, 146)
SKIN = (238, 196, 156)
SKIN_DARK = (208, 160, 120)
WOOD = (196, 140, 84)
WOOD_DARK = (142, 96, 54)
GREEN = (70, 150, 100)
GREEN_DARK = (44, 108, 72)


def rgba(colour, alpha=None):
    colour = tuple(colour)
    if len(colour) == 3:
        colour += (255,)
    if alpha is not None:
        colour = colour[:3] + (int(alpha),)
    return colour


class Grad:
    """A linear gradient between two colours, vertical unless horizontal is set."""

    def __init__(self, start, end, a=None, b=None, horizontal=False):
        self.start, self.end = rgba(start), rgba(end)
        self.a, self.b, self.horizontal = a, b, horizontal

    def render(self, canvas):
        w, h = canvas.img.size
        length = w if self.horizontal else h
        a = 0 if self.a is None else self.a * SS
        b = length if self.b is None else self.b * SS
        t = np.clip((np.arange(length) - a) / max(1, b - a), 0, 1)
        c0, c1 = np.array(self.start, float), np.array(self.end, float)
        line = (c0[None, :] * (1 - t[:, None]) + c1[None, :] * t[:, None])
        if self.horizontal:
            arr = np.broadcast_to(line[None, :, :], (h, w, 4))
        else:
            arr = np.broadcast_to(line[:, None, :], (h, w, 4))
        return Image.fromarray(np.ascontiguousarray(arr).round().astype(np.uint8), "RGBA")


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.img = Image.new("RGBA", (w * SS, h * SS), (0, 0, 0, 0))

    # --- coordinates -------------------------------------------------------
    @staticmethod
    def _p(points):
        return [(x * SS, y * SS) for x, y in points]

    @staticmethod
    def _b(box):
        x0, y0, x1, y1 = box
        return [x0 * SS, y0 * SS, x1 * SS - 1, y1 * SS - 1]

    # --- painting ----------------------------------------------------------
    def mask(self, draw_fn):
        m = Image.new("L", self.img.size, 0)
        draw_fn(ImageDraw.Draw(m))
        return m

    def paint(self, m, fill):
        if isinstance(fill, Grad):
            src = fill.render(self)
        else:
            src = Image.new("RGBA", self.img.size, rgba(fill))
        src.putalpha(ImageChops.multiply(src.getchannel("A"), m))
        self.img.alpha_composite(src)

    def shape(self, fill, draw_fn):
        self.paint(self.mask(draw_fn), fill)

    def cut(self, draw_fn):
        """Erases what draw_fn covers (holes, eye slits)."""
        m = self.mask(draw_fn)
        self.img.putalpha(ImageChops.multiply(self.img.getchannel("A"), ImageChops.invert(m)))

    def clip(self, draw_fn):
        """Keeps only what draw_fn covers."""
        m = self.mask(draw_fn)
        self.img.putalpha(ImageChops.multiply(self.img.getchannel("A"), m))

    def clip_rect(self, box):
        self.clip(lambda d: d.rectangle(self._b(box), fill=255))

    def clip_circle(self, cx, cy, r):
        self.clip(lambda d: d.ellipse(self._b((cx - r, cy - r, cx + r, cy + r)), fill=255))

    # --- shapes ------------------------------------------------------------
    def rect(self, box, fill):
        self.shape(fill, lambda d: d.rectangle(self._b(box), fill=255))

    def rrect(self, box, r, fill):
        self.shape(fill, lambda d: d.rounded_rectangle(self._b(box), r * SS, fill=255))

    def rrect_line(self, box, r, width, fill):
        self.shape(fill, lambda d: d.rounded_rectangle(
            self._b(box), r * SS, outline=255, width=int(width * SS)))

    def ellipse(self, box, fill):
        self.shape(fill, lambda d: d.ellipse(self._b(box), fill=255))

    def circle(self, cx, cy, r, fill):
        self.ellipse((cx - r, cy - r, cx + r, cy + r), fill)

    def ring(self, cx, cy, r, width, fill):
        box = self._b((cx - r, cy - r, cx + r, cy + r))
        self.shape(fill, lambda d: d.ellipse(box, outline=255, width=int(width * SS)))

    def poly(self, points, fill):
        self.shape(fill, lambda d: d.polygon(self._p(points), fill=255))

    def line(self, points, width, fill, caps=True):
        def draw(d):
            pts = self._p(points)
            d.line(pts, fill=255, width=int(width * SS), joint="curve")
            if caps:
                r = width * SS / 2
                for x, y in (pts[0], pts[-1]):
                    d.ellipse([x - r, y - r, x + r, y + r], fill=255)
        self.shape(fill, draw)

    def arc(self, cx, cy, r, start, end, width, fill):
        box = self._b((cx - r, cy - r, cx + r, cy + r))
        self.shape(fill, lambda d: d.arc(box, start, end, fill=255, width=int(width * SS)))

    def pie(self, cx, cy, r, start, end, fill):
        box = self._b((cx - r, cy - r, cx + r, cy + r))
        self.shape(fill, lambda d: d.pieslice(box, start, end, fill=255))

    # --- layers ------------------------------------------------------------
    def layer(self):
        return Canvas(self.w, self.h)

    def put(self, other, angle=0.0, center=None, opacity=1.0, offset=(0, 0)):
        """Composites another canvas, turned by angle degrees (clockwise) about center."""
        img = other.img
        if angle:
            c = None if center is None else (center[0] * SS, center[1] * SS)
            img = img.rotate(-angle, resample=Image.BICUBIC, center=c)
        if offset != (0, 0):
            img = ImageChops.offset(img, int(offset[0] * SS), int(offset[1] * SS))
        if opacity < 1:
            img = img.copy()
            img.putalpha(img.getchannel("A").point(lambda v: int(v * opacity)))
        self.img.alpha_composite(img)

    def outline(self, width, colour=INK):
        """Puts a rounded contour of the given width under everything drawn so far."""
        a = np.asarray(self.img.getchannel("A"), dtype=np.uint8)
        r = int(round(width * SS))
        grown = a.copy()
        h, w = a.shape
        for dy in range(-r, r + 1):
            for dx in range(-r, r + 1):
                if dx * dx + dy * dy > r * r or (dx == 0 and dy == 0):
                    continue
                ys, yd = (slice(0, h - dy), slice(dy, h)) if dy >= 0 else (slice(-dy, h), slice(0, h + dy))
                xs, xd = (slice(0, w - dx), slice(dx, w)) if dx >= 0 else (slice(-dx, w), slice(0, w + dx))
                np.maximum(grown[yd, xd], a[ys, xs], out=grown[yd, xd])
        under = Image.new("RGBA", self.img.size, rgba(colour))
        under.putalpha(Image.fromarray(grown, "L"))
        under.alpha_composite(self.img)
        self.img = under

    def result(self):
        small = self.img.convert("RGBa").reduce(SS)
        return small.convert("RGBA")


def rot(points, angle, center):
    """Turns points clockwise by angle degrees about center."""
    a = math.radians(angle)
    cx, cy = center
    out = []
    for x, y in points:
        dx, dy = x - cx, y - cy
        out.append((cx + dx * math.cos(a) - dy * math.sin(a), cy + dx * math.sin(a) + dy * math.cos(a)))
    return out


def star(cx, cy, r_out, r_in, points=5, angle=-90):
    pts = []
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(angle + i * 180 / points)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def desaturate(img):
    """The greyed picture of an item that is not owned."""
    arr = np.asarray(img, dtype=float).copy()
    lum = arr[..., 0] * 0.30 + arr[..., 1] * 0.59 + arr[..., 2] * 0.11
    grey = lum * 0.55 + 128 * 0.45
    for i in range(3):
        arr[..., i] = grey
    arr[..., 3] *= 0.8
    return Image.fromarray(arr.round().astype(np.uint8), "RGBA")
