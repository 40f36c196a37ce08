#!/usr/bin/env python3
# Draws the message box's exclamation icon (a yellow triangle with a black "!", 32x32, 16 colours)
# and writes it as EXCLAMATION_ICO.xpm beside this script. Run by hand after changing the drawing;
# the XPM is committed and embedded into the runtime at build time.
import os

SIZE = 32
px = [["."] * SIZE for _ in range(SIZE)]

# Triangle: apex at (15.5, 2), base from x 1 to 30 at y 29, black outline, yellow inside.
for y in range(2, 30):
    half = (y - 2) * 14.5 / 27.0
    x0, x1 = int(round(15.5 - half)), int(round(15.5 + half))
    for x in range(x0, x1 + 1):
        edge = x in (x0, x1) or y == 29 or (y <= 3)
        px[y][x] = "k" if edge else "y"
# The "!": a bar and a dot.
for y in range(10, 22):
    for x in (15, 16):
        px[y][x] = "k"
for y in (24, 25):
    for x in (15, 16):
        px[y][x] = "k"

lines = ["/* XPM */", "static const char *exclamation_ico[] = {", '"32 32 3 1",',
         '". c None",', '"k c #000000",', '"y c #FFFF00",']
rows = ['"%s"' % "".join(r) for r in px]
lines += [r + "," for r in rows[:-1]] + [rows[-1], "};"]
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "EXCLAMATION_ICO.xpm"), "w") as f:
    f.write("\n".join(lines) + "\n")
