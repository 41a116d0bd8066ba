#!/usr/bin/env python3
# Writes site-notes.nbook: a notebook of a bold red title, a picture (a blue square of 48 pixels, PNG) and 100
# numbered lines in 12 points, two pages and more on A4. Run again after changing it.
import struct, zlib

def chunk(tag, payload=b""):
    return tag + struct.pack(">I", len(payload)) + payload

def style(size, red=0, bold=0, italic=0, font=b"DejaVu Sans"):
    s = bytes([len(font)]) + font
    s = s.ljust(256, b"\0")
    s += struct.pack(">i", size << 16) + struct.pack(">HHH", red, 0, 0) + b"\0" * 6
    s += bytes([bold, italic, 0, 0, 0, 0, 0, 0])
    assert len(s) == 280
    return s

def text_run(start, text, st):
    units = text.encode("utf-16-be")
    return chunk(b"UTXT", struct.pack(">III", start, start + len(units) // 2, len(units)) + units + st)

def png(side, rgb):
    raw = b"".join(b"\0" + bytes(rgb) * side for _ in range(side))
    def part(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data))
    return (b"\x89PNG\r\n\x1a\n" + part(b"IHDR", struct.pack(">IIBBBBB", side, side, 8, 2, 0, 0, 0)) +
            part(b"IDAT", zlib.compress(raw)) + part(b"IEND", b""))

out = chunk(b"NBOK") + chunk(b"REVL", b"\0\0\0\1")
at = 0
title = "Site visit notes\n"
out += text_run(at, title, style(18, red=0xFFFF, bold=1)); at += len(title)
picture = png(48, (0, 0, 255))
out += chunk(b"PICT", struct.pack(">III", at, at + 1, len(picture)) + picture); at += 1
body = "\n" + "".join("Line %03d of the notebook, written on the site\n" % n for n in range(1, 101))
body += "The last line"
out += text_run(at, body, style(12, italic=0)); at += len(body)
out += chunk(b"ENDB")
open(__file__.replace(".py", ".nbook"), "wb").write(out)
