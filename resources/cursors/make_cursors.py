#!/usr/bin/env python3
"""Writes the cursor PNG files from the pixel drawings of cursors.txt (run it in this folder)."""
import struct
import zlib

COLOURS = {"#": (0, 0, 0, 255), "+": (255, 255, 255, 255), ".": (0, 0, 0, 0)}


def png(rows):
    h, w = len(rows), len(rows[0])
    raw = b"".join(b"\x00" + b"".join(bytes(COLOURS[c]) for c in row) for row in rows)

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def drawings(text):
    name, rows = None, []
    for line in text.splitlines() + [""]:
        if line.startswith("#") and name is None:
            continue
        if not line.strip():
            if name and rows:
                yield name, rows
            name, rows = None, []
        elif name is None:
            name = line.strip()
        else:
            rows.append(line.strip())


if __name__ == "__main__":
    for name, rows in drawings(open("cursors.txt").read()):
        assert len(rows) == 16 and all(len(r) == 16 for r in rows), name
        with open(name + ".png", "wb") as f:
            f.write(png(rows))
