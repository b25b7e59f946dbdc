#!/usr/bin/env python3
"""Writes the ten built-in clock faces, resources/faces/face0.svg ... face9.svg.

Every face is 225 x 225 with the dial centred at (112.5, 112.5) and filling the picture.
Numerals are drawn as paths from the small stroke alphabet below instead of SVG text,
so the faces need no fonts and look the same on every machine.

Usage: python3 resources/make_faces.py   (writes next to this script; stdlib only)
"""

import math
import os

SIZE = 225
C = SIZE / 2          # dial centre, both axes

BLACK = "#000000"
WHITE = "#ffffff"
DARK_GREY = "#404040"


def num(v):
    """A coordinate as short text: two decimals, no trailing zeros, no "-0"."""
    s = f"{v:.2f}".rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def polar(r, deg):
    """The point at distance r from the centre, deg degrees clockwise from 12 o'clock."""
    a = math.radians(deg)
    return C + r * math.sin(a), C - r * math.cos(a)


# ---------------------------------------------------------------------------------------
# Stroke alphabet for the Arabic numerals.
#
# A glyph is a skeleton in a box one unit high (y grows downwards, 0 = top, 1 = baseline):
# a list of polylines that the pen follows, optional serif strokes, and optional ball
# terminals (points) for the serif style.

def arc(cx, cy, rx, ry, a0, a1, steps=None):
    """Points of an elliptic arc; angles in degrees, 0 = right, growing clockwise on screen."""
    if steps is None:
        steps = max(8, int(abs(a1 - a0) / 5))
    pts = []
    for i in range(steps + 1):
        a = math.radians(a0 + (a1 - a0) * i / steps)
        pts.append((cx + rx * math.cos(a), cy + ry * math.sin(a)))
    return pts


def bezier(p0, p1, p2, p3, steps=16):
    pts = []
    for i in range(steps + 1):
        t = i / steps
        u = 1 - t
        pts.append((u * u * u * p0[0] + 3 * u * u * t * p1[0] + 3 * u * t * t * p2[0] + t * t * t * p3[0],
                    u * u * u * p0[1] + 3 * u * u * t * p1[1] + 3 * u * t * t * p2[1] + t * t * t * p3[1]))
    return pts


GW = 0.58  # width of a regular digit


def _six():
    bowl = arc(GW / 2, 0.68, GW / 2, 0.32, 180, 540, 72)
    stem = bezier((0.0, 0.68), (0.0, 0.28), (0.2, 0.0), (0.5, 0.03))
    return [bowl, stem], [(0.5, 0.03)]


def _rotated(strokes, balls):
    """The glyph turned half a turn inside its box (a 6 becomes a 9)."""
    turn = lambda p: (GW - p[0], 1.0 - p[1])
    return [[turn(p) for p in s] for s in strokes], [turn(p) for p in balls]


def _glyphs():
    g = {}
    # name: (strokes, serif strokes, ball terminals)
    g["0"] = ([arc(GW / 2, 0.5, GW / 2, 0.5, 0, 360, 72)], [], [])
    g["1"] = ([[(0.04, 0.2), (0.28, 0.0), (0.28, 1.0)]], [[(0.06, 1.0), (0.5, 1.0)]], [])
    two = arc(0.29, 0.28, 0.27, 0.27, 192, 400) + [(0.0, 1.0), (GW, 1.0)]
    g["2"] = ([two], [[(GW, 1.0), (GW, 0.88)]], [two[0]])
    three = arc(0.27, 0.25, 0.25, 0.25, 200, 450) + arc(0.29, 0.75, 0.29, 0.25, 270, 518)
    g["3"] = ([three], [], [three[0], three[-1]])
    g["4"] = ([[(0.44, 1.0), (0.44, 0.0), (0.0, 0.68), (0.62, 0.68)]], [[(0.28, 1.0), (0.6, 1.0)]], [])
    bowl5 = arc(0.29, 0.67, 0.29, 0.32, 215, 515)
    five = [(0.52, 0.0), (0.1, 0.0), bowl5[0]] + bowl5[1:]
    g["5"] = ([five], [[(0.52, 0.0), (0.52, 0.1)]], [five[-1]])
    six, six_balls = _six()
    g["6"] = (six, [], six_balls)
    g["7"] = ([[(0.0, 0.0), (GW, 0.0), (0.2, 1.0)]], [[(0.0, 0.0), (0.0, 0.12)]], [])
    g["8"] = ([arc(GW / 2, 0.255, 0.24, 0.245, 0, 360, 60),
               arc(GW / 2, 0.745, GW / 2, 0.255, 0, 360, 72)], [], [])
    nine, nine_balls = _rotated(six, six_balls)
    g["9"] = (nine, [], nine_balls)
    return g


GLYPHS = _glyphs()


class Pen:
    """How a numeral is written.

    width: diameter of the round pen in pixels.
    nib, nib_angle: a broad nib of this length (pixels), held at this angle (degrees, screen
        convention), swept along the skeleton; it gives thick downstrokes and thin
        horizontals. 0 for an even line.
    serif: draw the serif strokes and the ball terminals.
    """

    def __init__(self, width, nib=0.0, nib_angle=-15.0, serif=False, gap=0.10, colour=BLACK):
        self.width = width
        self.nib = nib
        self.nib_angle = nib_angle
        self.serif = serif
        self.gap = gap            # space between digits, in numeral heights
        self.colour = colour

    def nib_extent(self):
        a = math.radians(self.nib_angle)
        return abs(self.nib * math.cos(a)), abs(self.nib * math.sin(a))


def _glyph_box(ch, serif):
    strokes, serifs, balls = GLYPHS[ch]
    pts = [p for s in strokes for p in s]
    if serif:
        pts += [p for s in serifs for p in s] + list(balls)
    xs = [p[0] for p in pts]
    return min(xs), max(xs)


def arabic(text, cx, cy, height, pen):
    """SVG for the numeral text with its ink box centred at (cx, cy) and `height` pixels tall."""
    ex, ey = pen.nib_extent()
    scale = height - pen.width - ey          # skeleton height in pixels
    extra_x = pen.width + ex                 # ink beyond the skeleton, horizontally
    boxes = [_glyph_box(ch, pen.serif) for ch in text]
    gap = pen.gap * height + extra_x
    width = sum((b[1] - b[0]) * scale for b in boxes) + gap * (len(text) - 1) + extra_x
    return arabic_at(text, cx - width / 2 + extra_x / 2, cy - scale / 2, scale, pen, boxes, gap), width


def arabic_at(text, left, top, scale, pen, boxes, gap):
    ball_r = 0.075 * scale
    nib_steps = 0
    if pen.nib > 0:
        nib_steps = max(1, math.ceil(pen.nib / (pen.width * 0.6)))
    na = math.radians(pen.nib_angle)
    offsets = [((i / nib_steps - 0.5) * pen.nib * math.cos(na), (i / nib_steps - 0.5) * pen.nib * math.sin(na))
               for i in range(nib_steps + 1)] if nib_steps else [(0.0, 0.0)]
    subpaths = []
    dots = []
    x = left
    for ch, (x0, x1) in zip(text, boxes):
        strokes, serifs, balls = GLYPHS[ch]
        lines = strokes + (serifs if pen.serif else [])
        for line in lines:
            for ox, oy in offsets:
                pts = [(x + (px - x0) * scale + ox, top + py * scale + oy) for px, py in line]
                subpaths.append("M" + " ".join(f"{num(px)} {num(py)}" for px, py in pts))
        if pen.serif:
            for px, py in balls:
                dots.append((x + (px - x0) * scale, top + py * scale))
        x += (x1 - x0) * scale + gap
    out = [f'<path d="{" ".join(subpaths)}" fill="none" stroke="{pen.colour}" '
           f'stroke-width="{num(pen.width)}" stroke-linecap="round" stroke-linejoin="round"/>']
    for px, py in dots:
        out.append(f'<circle cx="{num(px)}" cy="{num(py)}" r="{num(ball_r + pen.width / 2)}" fill="{pen.colour}"/>')
    return "\n".join(out)


def arabic_ring(limit, height, pen, numerals=range(1, 13)):
    """The twelve hour numerals upright, each pushed outwards until its ink box touches
    the circle of radius `limit`, so the gap to the ring is the same all round."""
    out = []
    for n in numerals:
        text = str(n)
        _, width = arabic(text, 0, 0, height, pen)
        deg = (n % 12) * 30
        hw, hh = width / 2, height / 2
        lo, hi = 0.0, limit
        for _ in range(40):
            mid = (lo + hi) / 2
            cx, cy = polar(mid, deg)
            far = max(math.hypot(cx + sx * hw - C, cy + sy * hh - C) for sx in (-1, 1) for sy in (-1, 1))
            if far > limit:
                hi = mid
            else:
                lo = mid
        cx, cy = polar(lo, deg)
        svg, _ = arabic(text, cx, cy, height, pen)
        out.append(svg)
    return "\n".join(out)


# ---------------------------------------------------------------------------------------
# Roman numerals: filled strokes with thick and thin parts and slab serifs.

class RomanStyle:
    def __init__(self, height, thick, thin, serif_height, serif_reach, gap, colour=BLACK):
        self.h = height
        self.thick = thick            # horizontal width of a main stroke, pixels
        self.thin = thin              # horizontal width of a hairline, pixels
        self.sh = serif_height        # pixels
        self.so = serif_reach         # how far a serif sticks out beside its stroke, pixels
        self.gap = gap                # between letters, pixels
        self.colour = colour


def _quad(top_l, top_r, bot_l, bot_r, h):
    return [(top_l, 0.0), (top_r, 0.0), (bot_r, h), (bot_l, h)]


def _rect(x0, y0, x1, y1):
    return [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]


def _roman_letter(ch, st):
    """Polygons of one letter, its left edge at x = 0 before serifs; returns (polygons, advance)."""
    h, T, t, sh, so = st.h, st.thick, st.thin, st.sh, st.so
    polys = []

    def serifs(x_left, x_right, top=True, bottom=True):
        if top:
            polys.append(_rect(x_left - so, 0, x_right + so, sh))
        if bottom:
            polys.append(_rect(x_left - so, h - sh, x_right + so, h))

    if ch == "I":
        polys.append(_rect(0, 0, T, h))
        serifs(0, T)
        return polys, T
    w = 0.62 * h
    if ch == "V":
        apex = w / 2
        polys.append(_quad(0, T, apex - 0.8 * T, apex + 0.2 * T, h))
        polys.append(_quad(w - t, w, apex - 0.5 * t, apex + 0.5 * t, h))
        serifs(0, T, bottom=False)
        serifs(w - t, w, bottom=False)
        return polys, w
    if ch == "X":
        polys.append(_quad(0, T, w - T, w, h))
        polys.append(_quad(w - t, w, 0, t, h))
        serifs(0, T, bottom=False)
        serifs(w - t, w, bottom=False)
        serifs(0, t, top=False)
        serifs(w - T, w, top=False)
        return polys, w
    raise ValueError(ch)


def _area(poly):
    return sum(poly[i][0] * poly[(i + 1) % len(poly)][1] - poly[(i + 1) % len(poly)][0] * poly[i][1]
               for i in range(len(poly))) / 2


def roman(text, st):
    """One path for the numeral, its ink box centred on (0, 0)."""
    polys = []
    x = 0.0
    for i, ch in enumerate(text):
        letter, adv = _roman_letter(ch, st)
        polys += [[(px + x, py) for px, py in p] for p in letter]
        x += adv + st.gap + 2 * st.so
    xs = [p[0] for poly in polys for p in poly]
    dx = -(min(xs) + max(xs)) / 2
    dy = -st.h / 2
    parts = []
    for poly in polys:
        if _area(poly) < 0:       # all the same way round, so overlaps add up under nonzero fill
            poly = poly[::-1]
        parts.append("M" + " ".join(f"{num(px + dx)} {num(py + dy)}" for px, py in poly) + "Z")
    return f'<path d="{"".join(parts)}" fill="{st.colour}"/>'


ROMAN = ["XII", "I", "II", "III", "IIII", "V", "VI", "VII", "VIII", "IX", "X", "XI"]


def roman_ring(radius, st):
    """The hour numerals standing on the band, their feet towards the centre."""
    out = []
    for hour, text in enumerate(ROMAN):
        deg = hour * 30
        x, y = polar(radius, deg)
        out.append(f'<g transform="translate({num(x)} {num(y)}) rotate({deg})">{roman(text, st)}</g>')
    return "\n".join(out)


# ---------------------------------------------------------------------------------------
# Rings, marks and dots.

def ring(r, width, colour=BLACK):
    return f'<circle cx="{num(C)}" cy="{num(C)}" r="{num(r)}" fill="none" stroke="{colour}" stroke-width="{num(width)}"/>'


def disc(r, colour=BLACK):
    return f'<circle cx="{num(C)}" cy="{num(C)}" r="{num(r)}" fill="{colour}"/>'


def ticks(r_in, r_out, width, which, colour=BLACK):
    """Radial lines at the given minute positions (0..59), in one path."""
    parts = []
    for m in which:
        x0, y0 = polar(r_in, m * 6)
        x1, y1 = polar(r_out, m * 6)
        parts.append(f"M{num(x0)} {num(y0)}L{num(x1)} {num(y1)}")
    return f'<path d="{"".join(parts)}" fill="none" stroke="{colour}" stroke-width="{num(width)}" stroke-linecap="butt"/>'


def dots(r, radius, which, colour=BLACK):
    out = []
    for m in which:
        x, y = polar(r, m * 6)
        out.append(f'<circle cx="{num(x)}" cy="{num(y)}" r="{num(radius)}" fill="{colour}"/>')
    return "\n".join(out)


HOURS = range(0, 60, 5)
MINUTES = [m for m in range(60) if m % 5]
ALL_MINUTES = range(60)


# ---------------------------------------------------------------------------------------
# The faces.

def face0():
    # Thin ring with minute marks, light numerals, solid centre dot.
    return [
        ring(109.6, 2.2),
        ticks(101, 108.5, 1.6, MINUTES),
        ticks(97, 108.5, 2.4, HOURS),
        arabic_ring(92, 17, Pen(2.0)),
        disc(6.5),
    ]


def face1():
    # Heavy ring carrying the hour ticks, bold numerals, small centre dot.
    return [
        ring(106, 10),
        ticks(84, 102, 5.5, HOURS),
        arabic_ring(79, 21, Pen(4.4, gap=0.08)),
        disc(3.8),
    ]


def face2():
    # Thin ring, a dot for every minute, hour ticks, bold numerals.
    return [
        ring(109.6, 2.2),
        dots(103.5, 1.75, MINUTES),
        ticks(96, 107, 4.2, HOURS),
        arabic_ring(89, 20, Pen(4.0, gap=0.08)),
    ]


def face3():
    # Fine double ring with the minute marks in the band between, small serif numerals.
    return [
        ring(110.2, 1.5),
        ring(98.5, 1.5),
        ticks(98.5, 110.2, 1.3, MINUTES),
        ticks(98.5, 110.2, 3.0, HOURS),
        arabic_ring(92, 15, Pen(1.2, nib=2.2, serif=True, gap=0.06)),
    ]


def face4():
    # Marks only: heavy hour ticks, thin minute ticks.
    return [
        ticks(100, 110.5, 1.9, MINUTES),
        ticks(78, 110.5, 7.5, HOURS),
    ]


def face5():
    # A minute scale between two rings, small numerals, open centre circle.
    return [
        ring(110.2, 1.8),
        ring(97.5, 1.8),
        ticks(97.5, 104.5, 1.4, MINUTES),
        ticks(97.5, 110.2, 3.0, HOURS),
        arabic_ring(91, 14, Pen(2.1, gap=0.08)),
        ring(6.5, 2.2),
    ]


def face6():
    # White all over, dark grey marks and bold numerals, centre dot.
    return [
        disc(C, WHITE),
        ring(111.4, 1.6, "#b0b0b0"),
        ticks(101.5, 108.5, 1.8, MINUTES, DARK_GREY),
        ticks(95, 108.5, 4.4, HOURS, DARK_GREY),
        arabic_ring(89, 23, Pen(4.6, gap=0.08, colour=DARK_GREY)),
        disc(5.0, DARK_GREY),
    ]


def face7():
    # Heavy Roman numerals standing on a white band.
    inner, outer = 72.0, C
    st = RomanStyle(height=23, thick=4.6, thin=1.9, serif_height=1.9, serif_reach=1.2, gap=1.0)
    return [
        ring((inner + outer) / 2, outer - inner, WHITE),
        ring(inner + 0.9, 1.8),
        ticks(inner + 1.8, inner + 5.5, 1.6, ALL_MINUTES),
        roman_ring((inner + outer) / 2 + 2.5, st),
    ]


def face8():
    # Light Roman numerals on a white band between two fine double rings.
    inner, outer = 74.0, 111.5
    st = RomanStyle(height=17, thick=2.5, thin=1.4, serif_height=1.4, serif_reach=1.0, gap=0.9)
    return [
        ring((inner + outer) / 2, outer - inner, WHITE),
        ring(outer - 0.9, 1.7), ring(outer - 5.8, 1.3),
        ring(inner + 0.9, 1.7), ring(inner + 5.8, 1.3),
        roman_ring((inner + outer) / 2, st),
    ]


def face9():
    # Large serif numerals inside a thin ring.
    return [
        ring(109.6, 2.2),
        arabic_ring(102, 26, Pen(1.6, nib=3.6, serif=True, gap=0.04)),
    ]


FACES = [face0, face1, face2, face3, face4, face5, face6, face7, face8, face9]


def svg_document(body):
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            f'<svg xmlns="http://www.w3.org/2000/svg" version="1.1" width="{SIZE}" height="{SIZE}" '
            f'viewBox="0 0 {SIZE} {SIZE}">\n' + "\n".join(body) + "\n</svg>\n")


def main():
    out_dir = os.path.join(os.path.dirname(os.path.abspath(__file__)), "faces")
    os.makedirs(out_dir, exist_ok=True)
    for i, face in enumerate(FACES):
        with open(os.path.join(out_dir, f"face{i}.svg"), "w", encoding="utf-8") as f:
            f.write(svg_document(face()))


if __name__ == "__main__":
    main()
