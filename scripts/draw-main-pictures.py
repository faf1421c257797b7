#!/usr/bin/env python3
"""Draws the main window's pictures (navigation icons, search frame, letter
button face, bar background) as small PNGs into src/browser/pictures/.

Plain Python: shapes are tests on a point, sampled 4 x 4 per pixel for smooth
edges. Run again after changing a drawing; the PNGs are committed.
"""
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src", "browser", "pictures")
SS = 4  # samples per pixel and axis


def png(path, w, h, pixels):
    raw = b"".join(b"\0" + bytes(c for px in pixels[y * w:(y + 1) * w] for c in px) for y in range(h))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(w * h)]

    def fill(self, inside, colour):
        """colour: (r, g, b, a) or a function (x, y) -> (r, g, b, a)."""
        for y in range(self.h):
            for x in range(self.w):
                hits = 0
                for sy in range(SS):
                    for sx in range(SS):
                        if inside(x + (sx + 0.5) / SS, y + (sy + 0.5) / SS):
                            hits += 1
                if not hits:
                    continue
                c = colour(x + 0.5, y + 0.5) if callable(colour) else colour
                a = c[3] / 255.0 * hits / (SS * SS)
                d = self.px[y * self.w + x]
                out_a = a + d[3] * (1 - a)
                for i in range(3):
                    d[i] = (c[i] * a + d[i] * d[3] * (1 - a)) / out_a if out_a else 0
                d[3] = out_a

    def save(self, name):
        pixels = [tuple(int(round(min(255, max(0, v)))) for v in p[:3]) + (int(round(p[3] * 255)),) for p in self.px]
        png(os.path.join(OUT, name + ".png"), self.w, self.h, pixels)


# ---- shapes ------------------------------------------------------------------------

def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r1, r2, a0=0.0, a1=360.0):
    def inside(x, y):
        d = math.hypot(x - cx, y - cy)
        if not r1 <= d <= r2:
            return False
        a = math.degrees(math.atan2(y - cy, x - cx)) % 360
        return a0 <= a <= a1 if a0 <= a1 else (a >= a0 or a <= a1)
    return inside


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def rounded(x0, y0, x1, y1, r):
    def inside(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


def polygon(points):
    def inside(x, y):
        n, c = len(points), False
        j = n - 1
        for i in range(n):
            xi, yi = points[i]
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                c = not c
            j = i
        return c
    return inside


def line(x0, y0, x1, y1, width):
    def inside(x, y):
        dx, dy = x1 - x0, y1 - y0
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)))
        return math.hypot(x - (x0 + t * dx), y - (y0 + t * dy)) <= width / 2
    return inside


def both(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def minus(a, b):
    return lambda x, y: a(x, y) and not b(x, y)


def vertical(top, bottom, y0, y1):
    def colour(x, y):
        t = max(0.0, min(1.0, (y - y0) / (y1 - y0)))
        return tuple(top[i] + (bottom[i] - top[i]) * t for i in range(4))
    return colour


# ---- palette -------------------------------------------------------------------------

NAVY = (31, 58, 110, 255)
BLUE = (52, 110, 190, 255)
LIGHT = (120, 170, 230, 255)
GREEN = (46, 150, 70, 255)
ORANGE = (230, 130, 30, 255)
WHITE = (255, 255, 255, 255)
GREY = (120, 120, 120, 255)


def disc_button(size, pointing, double=False, bar=False):
    c = Canvas(size, size)
    m = size / 2
    c.fill(circle(m, m, m - 1), vertical(LIGHT, BLUE, 1, size - 1))
    c.fill(ring(m, m, m - 1.6, m - 0.6), NAVY)
    s = size / 24.0
    d = -1 if pointing == "left" else 1
    tips = [m + d * 4.5 * s] if not double else [m + d * 1.5 * s, m + d * 6.5 * s]
    if double:
        tips = [m - d * 1.0 * s, m + d * 5.0 * s]
    for tip in tips:
        c.fill(polygon([(tip, m), (tip - d * 6 * s, m - 5 * s), (tip - d * 6 * s, m + 5 * s)]), WHITE)
    if bar:
        bx = m + d * 5.5 * s if double else m + d * 5 * s
        c.fill(rect(min(bx, bx + d * 1.6 * s), m - 5 * s, max(bx, bx + d * 1.6 * s), m + 5 * s), WHITE)
    return c


def main():
    os.makedirs(OUT, exist_ok=True)

    # Home: a house.
    c = Canvas(24, 24)
    c.fill(polygon([(12, 2.5), (22.5, 11.5), (19.5, 11.5), (19.5, 21.5), (4.5, 21.5), (4.5, 11.5), (1.5, 11.5)]),
           vertical(LIGHT, BLUE, 2, 22))
    c.fill(rect(9.5, 14, 14.5, 21.5), NAVY)
    c.fill(rect(15.5, 4, 18, 9), NAVY)
    c.save("home")

    # News: a folded sheet with lines and a star.
    c = Canvas(24, 24)
    c.fill(rounded(3, 2.5, 21, 21.5, 1.5), (250, 250, 250, 255))
    c.fill(minus(rounded(2.5, 2, 21.5, 22, 2), rounded(3.5, 3, 20.5, 21, 1.2)), GREY)
    for y in (13, 16, 19):
        c.fill(rect(6, y - 0.6, 18, y + 0.6), GREY)
    star = []
    for k in range(10):
        r = 4.5 if k % 2 == 0 else 2.0
        a = math.radians(-90 + 36 * k)
        star.append((12 + r * math.cos(a), 7.8 + r * math.sin(a)))
    c.fill(polygon(star), ORANGE)
    c.save("news")

    # POS: a kiosk screen on a stand.
    c = Canvas(24, 24)
    c.fill(rounded(2.5, 2.5, 21.5, 16, 2), NAVY)
    c.fill(rect(4.5, 4.5, 19.5, 14), vertical(LIGHT, BLUE, 4.5, 14))
    c.fill(polygon([(10, 16), (14, 16), (15.5, 20), (8.5, 20)]), GREY)
    c.fill(rounded(6, 20, 18, 22, 1), NAVY)
    c.save("pos")

    # Help: a question mark in a disc.
    c = Canvas(24, 24)
    c.fill(circle(12, 12, 11), vertical(LIGHT, BLUE, 1, 23))
    c.fill(ring(12, 9.2, 2.6, 5.0, 180, 90), WHITE)
    c.fill(line(12, 12.8, 12, 15.2, 2.4), WHITE)
    c.fill(circle(12, 18.6, 1.5), WHITE)
    c.save("help")

    # Brands: a price tag.
    c = Canvas(24, 24)
    c.fill(polygon([(3, 3), (12, 3), (21, 12), (12, 21), (3, 12)]), vertical(LIGHT, BLUE, 3, 21))
    c.fill(circle(7.5, 7.5, 1.8), WHITE)
    c.save("brands")

    # Reseller: a shop front with an awning.
    c = Canvas(24, 24)
    c.fill(rect(4, 10, 20, 21.5), vertical(LIGHT, BLUE, 10, 22))
    for i in range(5):
        colour = ORANGE if i % 2 == 0 else WHITE
        c.fill(polygon([(2.5 + i * 3.8, 4), (6.3 + i * 3.8, 4), (6.3 + i * 3.8, 10), (2.5 + i * 3.8, 10)]), colour)
    c.fill(rect(10, 14, 14, 21.5), NAVY)
    c.save("reseller")

    # Favourites: a star.
    c = Canvas(24, 24)
    star = []
    for k in range(10):
        r = 10.5 if k % 2 == 0 else 4.6
        a = math.radians(-90 + 36 * k)
        star.append((12 + r * math.cos(a), 12.8 + r * math.sin(a)))
    c.fill(polygon(star), vertical((255, 210, 80, 255), ORANGE, 2, 22))
    c.save("favourites")

    # History buttons.
    disc_button(24, "left", double=False, bar=True).save("first")
    disc_button(32, "left").save("back")
    disc_button(32, "right").save("forward")
    disc_button(24, "right", double=False, bar=True).save("last")

    # Go: a green disc with an arrow.
    c = Canvas(24, 24)
    c.fill(circle(12, 12, 11), vertical((110, 200, 120, 255), GREEN, 1, 23))
    c.fill(rect(6, 10.5, 13, 13.5), WHITE)
    c.fill(polygon([(12, 6.5), (18.5, 12), (12, 17.5)]), WHITE)
    c.save("go")

    # Search frame (stretched to 319 x 32): a rounded white field with a lens.
    c = Canvas(319, 32)
    c.fill(rounded(1, 1, 318, 31, 14), (150, 165, 190, 255))
    c.fill(rounded(2.5, 2.5, 316.5, 29.5, 12.5), vertical((240, 243, 248, 255), WHITE, 2, 12))
    c.fill(ring(22, 14.5, 5, 7), NAVY)
    c.fill(line(27, 19.5, 32, 24.5, 3), NAVY)
    c.save("seekframe")

    # Background of the navigation bar (stretched): white to a light grey with a rule.
    c = Canvas(16, 40)
    c.fill(rect(0, 0, 16, 40), vertical(WHITE, (228, 232, 238, 255), 0, 38))
    c.fill(rect(0, 38.5, 16, 40), (190, 198, 210, 255))
    c.save("navback")

    # Letter button face: light over the panel's colour at the top, shade below.
    c = Canvas(21, 21)
    c.fill(rect(0, 0, 21, 10.5), vertical((255, 255, 255, 90), (255, 255, 255, 10), 0, 10.5))
    c.fill(rect(0, 19.5, 21, 21), (0, 0, 0, 70))
    c.fill(rect(0, 0, 21, 1), (255, 255, 255, 110))
    c.save("letter")


if __name__ == "__main__":
    main()
