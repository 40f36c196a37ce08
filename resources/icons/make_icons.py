#!/usr/bin/env python3
# Draws the module's nine 32x32 16-colour icons and writes them as XPM pictures (one file per icon
# group, e.g. PRN_FAX_ICO.xpm). Run by hand after changing a drawing; the XPMs are committed and
# embedded into the library at build time, so the build itself needs no Python.
import os

# The sixteen colours of the system palette; "." is transparent (the icon's mask).
PALETTE = {
    "k": "#000000", "m": "#800000", "g": "#008000", "o": "#808000",
    "n": "#000080", "p": "#800080", "t": "#008080", "s": "#C0C0C0",
    "d": "#808080", "r": "#FF0000", "l": "#00FF00", "y": "#FFFF00",
    "b": "#0000FF", "f": "#FF00FF", "a": "#00FFFF", "w": "#FFFFFF",
}
# Grey rendering used by the pictures shown while automated processing is off.
TO_GREY = {"k": "k", "m": "d", "g": "d", "o": "d", "n": "k", "p": "d", "t": "d", "s": "s",
           "d": "d", "r": "d", "l": "s", "y": "s", "b": "d", "f": "s", "a": "s", "w": "w", ".": "."}

SIZE = 32


class Canvas:
    def __init__(self):
        self.px = [["."] * SIZE for _ in range(SIZE)]

    def set(self, x, y, c):
        if 0 <= x < SIZE and 0 <= y < SIZE:
            self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, c):  # filled, inclusive corners
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.set(x, y, c)

    def frame(self, x0, y0, x1, y1, c):
        for x in range(x0, x1 + 1):
            self.set(x, y0, c)
            self.set(x, y1, c)
        for y in range(y0, y1 + 1):
            self.set(x0, y, c)
            self.set(x1, y, c)

    def line(self, x0, y0, x1, y1, c):
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err = dx + dy
        while True:
            self.set(x0, y0, c)
            if x0 == x1 and y0 == y1:
                return
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def polygon(self, pts, c):  # filled, even-odd scanline at pixel centres
        for y in range(SIZE):
            yc = y + 0.5
            xs = []
            for i in range(len(pts)):
                (xa, ya), (xb, yb) = pts[i], pts[(i + 1) % len(pts)]
                if (ya <= yc < yb) or (yb <= yc < ya):
                    xs.append(xa + (yc - ya) * (xb - xa) / (yb - ya))
            xs.sort()
            for i in range(0, len(xs) - 1, 2):
                for x in range(SIZE):
                    if xs[i] <= x + 0.5 <= xs[i + 1]:
                        self.set(x, y, c)

    def outline(self, pts, c):
        for i in range(len(pts)):
            (xa, ya), (xb, yb) = pts[i], pts[(i + 1) % len(pts)]
            self.line(round(xa), round(ya), round(xb), round(yb), c)

    def disc(self, cx, cy, r, c):
        for y in range(SIZE):
            for x in range(SIZE):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    self.set(x, y, c)

    def ring(self, cx, cy, r0, r1, c):
        for y in range(SIZE):
            for x in range(SIZE):
                d = (x - cx) ** 2 + (y - cy) ** 2
                if r0 * r0 <= d <= r1 * r1:
                    self.set(x, y, c)

    def text(self, x, y, s, c, font):
        for ch in s:
            glyph = font[ch]
            for gy, row in enumerate(glyph):
                for gx, bit in enumerate(row):
                    if bit == "#":
                        self.set(x + gx, y + gy, c)
            x += len(glyph[0]) + 1

    def grey(self):
        g = Canvas()
        g.px = [[TO_GREY[c] for c in row] for row in self.px]
        return g


# Bold capitals for the plates, 6 wide and 9 high.
FONT = {
    "O": [" #### ", "##  ##", "##  ##", "##  ##", "##  ##", "##  ##", "##  ##", "##  ##", " #### "],
    "N": ["##  ##", "### ##", "### ##", "######", "######", "## ###", "## ###", "##  ##", "##  ##"],
    "F": ["######", "##    ", "##    ", "##### ", "##### ", "##    ", "##    ", "##    ", "##    "],
}


def page(cv, x0, y0, x1, y1, paper, edge, lines):
    """A sheet with its top right corner folded over."""
    fold = 6
    pts = [(x0, y0), (x1 - fold, y0), (x1, y0 + fold), (x1, y1), (x0, y1)]
    cv.polygon([(x0, y0), (x1 - fold + 1, y0), (x1 + 1, y0 + fold), (x1 + 1, y1 + 1), (x0, y1 + 1)], paper)
    cv.outline(pts, edge)
    cv.polygon([(x1 - fold, y0), (x1 - fold, y0 + fold), (x1, y0 + fold)], "w")
    cv.line(x1 - fold, y0, x1 - fold, y0 + fold, edge)
    cv.line(x1 - fold, y0 + fold, x1, y0 + fold, edge)
    if lines:
        for y in range(y0 + 4, y1 - 2, 3):
            right = x1 - 3 if y > y0 + fold + 1 else x1 - fold - 2
            cv.line(x0 + 3, y, right, y, lines)


def pv_prevu():
    cv = Canvas()
    page(cv, 3, 1, 22, 28, "w", "k", "d")
    # Magnifying glass over the lower right of the page: rim, glass with a highlight, handle.
    cv.disc(17, 17, 7.5, "a")
    cv.ring(17, 17, 6.5, 8.2, "k")
    cv.ring(17, 17, 5.6, 6.5, "s")
    cv.set(14, 13, "w"); cv.set(13, 14, "w"); cv.set(14, 14, "w"); cv.set(15, 13, "w"); cv.set(13, 15, "w")
    for i in range(8):
        cv.rect(23 + i, 23 + i, 24 + i, 24 + i, "m")
        cv.set(25 + i, 23 + i, "k")
        cv.set(23 + i, 25 + i, "k")
    cv.set(23, 23, "k")
    return cv


def pv_print():
    # Drawn low in its square: in the destination windows it stands 13 dialog units (about 21
    # pixels) below the page under the magnifying glass, and must not cover it.
    cv = Canvas()
    # Paper standing in the feed at the back.
    cv.rect(9, 9, 22, 14, "w")
    cv.frame(9, 9, 22, 14, "k")
    for y in (11, 13):
        cv.line(11, y, 20, y, "d")
    # Body: light top, grey front, dark base.
    cv.polygon([(5, 14), (27, 14), (30, 19), (2, 19)], "s")
    cv.outline([(5, 14), (27, 14), (30, 19), (2, 19)], "k")
    cv.rect(2, 19, 30, 27, "d")
    cv.frame(2, 19, 30, 27, "k")
    cv.line(3, 20, 29, 20, "s")
    # Output slot with a printed sheet, the power light and buttons.
    cv.rect(7, 22, 25, 23, "k")
    cv.rect(8, 24, 24, 31, "w")
    cv.frame(8, 24, 24, 31, "k")
    for y in (26, 28):
        cv.line(10, y, 22, y, "n")
    cv.rect(26, 22, 27, 23, "l")
    cv.rect(3, 28, 7, 29, "k")
    cv.rect(25, 28, 29, 29, "k")
    return cv


def prn_fax():
    cv = Canvas()
    page(cv, 4, 2, 25, 29, "y", "k", "o")
    # The flash: a zig-zag bolt from the upper right to the lower left, outlined in navy.
    bolt = [(22, 0), (13, 12), (18, 13), (8, 24), (12, 25), (2, 31), (17, 21), (13, 20), (24, 10), (19, 9), (27, 0)]
    cv.polygon(bolt, "b")
    cv.outline(bolt, "n")
    cv.line(22, 2, 16, 10, "a")
    return cv


def prn_mail():
    cv = Canvas()
    x0, y0, x1, y1 = 1, 7, 30, 25
    cv.rect(x0, y0, x1, y1, "y")
    # Lower flaps meeting under the closed top flap.
    cv.line(x0, y1, 13, 15, "o")
    cv.line(x1, y1, 18, 15, "o")
    cv.polygon([(x0, y0), (x1 + 1, y0), (15.5, 18)], "y")
    cv.line(x0, y0, 15, 17, "k")
    cv.line(x1, y0, 16, 17, "k")
    cv.frame(x0, y0, x1, y1, "k")
    # Shadow on the right and bottom.
    cv.line(x0 + 1, y1 + 1, x1 + 1, y1 + 1, "d")
    cv.line(x1 + 1, y0 + 1, x1 + 1, y1 + 1, "d")
    return cv


def prn_html():
    cv = Canvas()
    # Wooden frame with a lighter inner bevel.
    cv.rect(1, 3, 30, 28, "o")
    cv.frame(1, 3, 30, 28, "k")
    cv.frame(4, 6, 27, 25, "k")
    cv.line(2, 4, 29, 4, "y")
    cv.line(2, 4, 2, 27, "y")
    # The landscape: sky, sun, hills and a meadow.
    cv.rect(5, 7, 26, 24, "a")
    cv.disc(21, 11, 2.6, "y")
    cv.polygon([(5, 20), (11, 13), (17, 20), (20, 17), (27, 24), (5, 25)], "g")
    cv.polygon([(9, 15), (11, 13), (13, 15)], "w")
    cv.rect(5, 22, 26, 24, "l")
    cv.line(5, 21, 26, 21, "g")
    cv.frame(4, 6, 27, 25, "k")
    return cv


def plate(fill, edge, light, word, ink):
    cv = Canvas()
    x0, y0, x1, y1 = 1, 7, 30, 24
    cv.rect(x0 + 1, y0, x1 - 1, y1, fill)
    cv.rect(x0, y0 + 1, x1, y1 - 1, fill)
    cv.line(x0 + 1, y0, x1 - 1, y0, edge)
    cv.line(x0 + 1, y1, x1 - 1, y1, edge)
    cv.line(x0, y0 + 1, x0, y1 - 1, edge)
    cv.line(x1, y0 + 1, x1, y1 - 1, edge)
    cv.line(x0 + 2, y0 + 1, x1 - 2, y0 + 1, light)
    cv.line(x0 + 1, y0 + 2, x0 + 1, y1 - 2, light)
    width = len(word) * 7 - 1
    cv.text((SIZE - width) // 2, y0 + 5, word, ink, FONT)
    return cv


def on_plate():
    return plate("r", "m", "r", "ON", "w")  # a light edge of magenta would read as pink


def off_plate():
    return plate("s", "d", "w", "OFF", "d")


def write_xpm(cv, group, folder):
    name = group.lower()
    lines = ['/* XPM */', f'static const char *{name}[] = {{',
             f'"{SIZE} {SIZE} {len(PALETTE) + 1} 1",', '". c None",']
    lines += [f'"{k} c {v}",' for k, v in PALETTE.items()]
    rows = ["".join(r) for r in cv.px]
    lines += [f'"{r}",' for r in rows[:-1]] + [f'"{rows[-1]}"', '};']
    with open(os.path.join(folder, group + ".xpm"), "w") as f:
        f.write("\n".join(lines) + "\n")


def main():
    folder = os.path.dirname(os.path.abspath(__file__))
    fax, mail = prn_fax(), prn_mail()
    icons = {
        "OFF_ICO": off_plate(), "ON_ICO": on_plate(),
        "PRNFAX0_ICO": fax.grey(), "PRNMAIL0_ICO": mail.grey(),
        "PRN_FAX_ICO": fax, "PRN_HTML_ICO": prn_html(), "PRN_MAIL_ICO": mail,
        "PV_PREVU_ICO": pv_prevu(), "PV_PRINT_ICO": pv_print(),
    }
    for group, cv in icons.items():
        write_xpm(cv, group, folder)


if __name__ == "__main__":
    main()
