#!/usr/bin/env python3
"""Compares two native documents chunk by chunk and prints each chunk that differs (nothing when they are alike).

Left out of the comparison: the work sessions (WRK1), which grow by one with each run of the program, the work
mark of the layers' headers, which every save leaves on the last layer whose bloc it wrote, and the layers' boxes in
the eye's and the screen's coordinates, which each drawing of a view makes again and which are not read back (a
document opened in another view than the one it was saved from saves other boxes)."""
import struct
import sys


def chunks(path):
    data = open(path, "rb").read()
    out, at = [], 0
    while at + 8 <= len(data):
        tag = data[at:at + 4].decode("latin1")
        size = struct.unpack(">I", data[at + 4:at + 8])[0]
        out.append((tag, data[at + 8:at + 8 + size]))
        at += 8 + size
    return out


def masked(tag, payload):
    if tag != "LYDT":
        return payload
    p = bytearray(payload)
    for at in range(4, len(p) - 327, 328):
        p[at + 268] &= ~0x20  # the mark in the 16-bit flags, as stored (their bits mirrored)
        p[at + 228:at + 268] = bytes(40)  # the eye's box (six floats) and the screen's (four words)
    return bytes(p)


a, b = chunks(sys.argv[1]), chunks(sys.argv[2])
if [t for t, _ in a] != [t for t, _ in b]:
    print("chunks:", " ".join(t for t, _ in a), "|", " ".join(t for t, _ in b))
for (tag, x), (_, y) in zip(a, b):
    if tag != "WRK1" and masked(tag, x) != masked(tag, y):
        print(tag, "differs:", len(x), "bytes and", len(y))
