#!/usr/bin/env python3
"""Draws the bundle's numbered cursors (16 x 16 PNG files "<id>.png", colour cursors "c<id>.png") from the
shapes listed in numbered.txt, and writes the hot-spot table hotspots.txt. Run it in this folder.

A shape line of numbered.txt is: ID HOTX HOTY SHAPE [SHAPE ...]; an ID starting with "c" is a colour cursor.
Shapes: cross, arrow, hand, fist, plus, square, dot, line:x0,y0,x1,y1, circle:cx,cy,r, box:x0,y0,x1,y1,
arrows4, harrows, varrows, lens, pencil, colour:NAME (fill colour of the following closed shapes).
"""
import struct
import zlib


BLACK, WHITE, CLEAR = (0, 0, 0, 255), (255, 255, 255, 255), (0, 0, 0, 0)
NAMED = {"red": (220, 30, 30, 255), "green": (30, 170, 60, 255), "blue": (40, 80, 220, 255),
         "yellow": (250, 210, 30, 255), "grey": (128, 128, 128, 255), "orange": (245, 140, 20, 255)}

ARROW = ["#.......", "##......", "#+#.....", "#++#....", "#+++#...", "#++++#..", "#+++++#.", "#++++++#",
         "#+++####", "#++#+#..", "#+#.#+#.", "##..#+#.", "......#."]
HAND = ["......##........", "..##.#++###.....", ".#++##++#++#....", ".#++##++#++#.#..",
        "..#++#++#++##+#.", "..#++#++#++#++#.", ".##+++++++++#++#", "#++#++++++++++#.",
        "#+++++++++++++#.", ".#++++++++++++#.", "..#+++++++++++#.", "..#++++++++++#..",
        "...#+++++++++#..", "....#++++++++#..", ".....#++++++#...", ".....#++++++#..."]
FIST = ["................", "................", "................", "....##.##.##....",
        "...#++#++#++##..", "...#++++++++#+#.", "....#+++++++++#.", "...##++++++++#..",
        "..#++++++++++#..", "..#+++++++++++#.", "...#++++++++++#.", "....#+++++++++#.",
        ".....#+++++++#..", "......#++++++#..", "......#++++++#..", "................"]


class Canvas:
    def __init__(self):
        self.px = [[CLEAR] * 16 for _ in range(16)]
        self.fill = None

    def put(self, x, y, c=BLACK):
        if 0 <= x < 16 and 0 <= y < 16:
            self.px[y][x] = c

    def line(self, x0, y0, x1, y1, c=BLACK):
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err = dx + dy
        while True:
            self.put(x0, y0, c)
            if x0 == x1 and y0 == y1:
                break
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def circle(self, cx, cy, r):
        for y in range(16):
            for x in range(16):
                d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
                if self.fill and d < r - 0.5:
                    self.put(x, y, self.fill)
                if abs(d - r) < 0.5:
                    self.put(x, y, BLACK)

    def box(self, x0, y0, x1, y1):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                edge = x in (x0, x1) or y in (y0, y1)
                if edge:
                    self.put(x, y)
                elif self.fill:
                    self.put(x, y, self.fill)

    def bitmap(self, rows, ox=0, oy=0):
        for y, row in enumerate(rows):
            for x, ch in enumerate(row):
                if ch == "#":
                    self.put(ox + x, oy + y, BLACK)
                elif ch == "+":
                    self.put(ox + x, oy + y, WHITE)

    def halo(self):
        # A white edge around the black strokes, so that the cursor shows on dark and light backgrounds.
        black = [(x, y) for y in range(16) for x in range(16) if self.px[y][x] == BLACK]
        for x, y in black:
            for dx in (-1, 0, 1):
                for dy in (-1, 0, 1):
                    nx, ny = x + dx, y + dy
                    if 0 <= nx < 16 and 0 <= ny < 16 and self.px[ny][nx] == CLEAR:
                        self.px[ny][nx] = WHITE

    def shape(self, spec):
        name, _, args = spec.partition(":")
        a = [int(v) for v in args.split(",")] if args and name != "colour" else []
        if name == "cross":
            self.line(7, 0, 7, 5); self.line(7, 9, 7, 15); self.line(0, 7, 5, 7); self.line(9, 7, 15, 7)
        elif name == "arrow":
            self.bitmap(ARROW)
        elif name == "hand":
            self.bitmap(HAND)
        elif name == "fist":
            self.bitmap(FIST)
        elif name == "plus":
            self.line(12, 9, 12, 15); self.line(9, 12, 15, 12)
        elif name == "square":
            self.box(10, 10, 14, 14)
        elif name == "dot":
            self.put(7, 7)
        elif name == "line":
            self.line(*a)
        elif name == "circle":
            self.circle(*a)
        elif name == "box":
            self.box(*a)
        elif name == "arrows4":
            self.line(7, 1, 7, 13); self.line(1, 7, 13, 7)
            for d in (1, 2):
                self.line(7 - d, 1 + d, 7 + d, 1 + d); self.line(7 - d, 13 - d, 7 + d, 13 - d)
                self.line(1 + d, 7 - d, 1 + d, 7 + d); self.line(13 - d, 7 - d, 13 - d, 7 + d)
        elif name == "harrows":
            self.line(1, 7, 14, 7); self.line(6, 3, 6, 11); self.line(9, 3, 9, 11)
            for d in (1, 2):
                self.line(1 + d, 7 - d, 1 + d, 7 + d); self.line(14 - d, 7 - d, 14 - d, 7 + d)
        elif name == "varrows":
            self.line(7, 1, 7, 14); self.line(3, 6, 11, 6); self.line(3, 9, 11, 9)
            for d in (1, 2):
                self.line(7 - d, 1 + d, 7 + d, 1 + d); self.line(7 - d, 14 - d, 7 + d, 14 - d)
        elif name == "lens":
            self.circle(6, 6, 4); self.line(9, 9, 14, 14); self.line(10, 9, 15, 14)
        elif name == "pencil":
            self.line(0, 15, 2, 13); self.line(2, 13, 12, 3); self.line(3, 14, 13, 4)
            self.line(12, 3, 13, 4); self.line(2, 13, 3, 14); self.line(12, 2, 14, 4)
        elif name == "colour":
            self.fill = NAMED[args]
        else:
            raise ValueError("unknown shape " + spec)


def main():
    hotspots = []
    for line in open("numbered.txt"):
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        ident, hx, hy, *shapes = line.split()
        canvas = Canvas()
        for s in shapes:
            canvas.shape(s)
        canvas.halo()
        rows = canvas.px
        name = ident + ".png"
        with open(name, "wb") as f:
            f.write(png(rows))
        hotspots.append("%s\t%s\t%s" % (ident, hx, hy))
    with open("hotspots.txt", "w") as f:
        f.write("# Hot spots of the numbered cursors: ID<TAB>X<TAB>Y (made by make_numbered.py).\n")
        f.write("\n".join(hotspots) + "\n")


def png(rows):
    raw = b"".join(b"\x00" + b"".join(bytes(c) for c in row) for row in rows)

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 16, 16, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


if __name__ == "__main__":
    main()
