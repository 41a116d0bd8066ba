#!/usr/bin/env python3
"""Writes the test documents of the old Mac version: data forks built field by field from the layout of the
format (512-byte header, layer blocks with their eight sections, the object data trailer) and resource forks in
the classic layout, in each of the forms the reader looks for.

    macdocgen.py FOLDER

writes into FOLDER:
    plan.vrk + ._plan.vrk   three layers (0, 3, 40) with nodes, vectors, a dimension, a spline, facets of every
                            kind, groups, object data in the trailer; AppleDouble resources: two palettes, layer names, line
                            types, three points of view, two layer combinations
    raw.vrk + raw.vrk.rsrc  version 20 without trailer, one layer; a raw fork with one palette and two 'LyMn'
    packed.bin              a MacBinary file holding a one-layer document and its fork (a layer name)
    bare.vrk                version 21, no layer, only the trailer's end byte; no fork
The tests read the copies committed in tests/data/macdocs; they must equal what this script writes.
"""
import math
import os
import struct
import sys


def ffp(v):
    """The 4-byte Motorola fast floating-point word of a value: 24-bit mantissa, sign bit 7, excess-64 exponent."""
    if v == 0:
        return 0
    sign = 0x80 if v < 0 else 0
    m, e = math.frexp(abs(v))  # abs(v) = m * 2**e, 0.5 <= m < 1
    mant = int(round(m * (1 << 24)))
    if mant >= 1 << 24:
        mant >>= 1
        e += 1
    return (mant << 8) | sign | ((e + 64) & 0x7F)


def F(v):
    return struct.pack(">I", ffp(v))


def u16(v):
    return struct.pack(">H", v & 0xFFFF)


def s16(v):
    return struct.pack(">h", v)


def u32(v):
    return struct.pack(">I", v & 0xFFFFFFFF)


def pstr(s):
    b = s.encode("mac_roman")
    return bytes([len(b)]) + b


# ---- Data fork.

def header(version, layers, unit=3):
    h = bytearray(512)

    def put(at, b):
        h[at:at + len(b)] = b
    put(0, u16(version))
    for i, v in enumerate([1.0, 2.0, 0.0, 50.0, 100.0, 45.0, 30.0, 10.0, 20.0, 30.0]):
        put(2 + 4 * i, F(v))  # target x y z, focal, distance, azimuth, elevation, eye x y z
    put(76, u16(unit))
    put(82, F(2.0))    # orthographic scale
    put(86, F(1000.0))
    words = [0, 0, 0]
    for n in layers:
        words[n // 32] |= 1 << (n % 32)
    low = sum(1 for n in layers if n < 32)
    put(90, s16(low))
    put(92, u32(words[0]))
    for i in range(13):
        put(96 + 2 * i, s16(100 * (i + 1)))
    put(124, F(0.5))
    put(128, F(1.5))   # dimension view scale
    put(140, u32(words[1]))
    put(144, u32(words[2]))
    put(152, s16(len(layers) - low))
    put(225, F(7.0))
    put(229, F(8.0))
    put(233, u16(300))
    put(235, u16(400))
    return bytes(h)


def length_entries(entries):
    return s16(len(entries)) + b"".join(s16(len(e)) + e for e in entries)


def layer_block(number, state, view, back, colour, pen, linetype, nodes, links, vectors=None, splines=(),
                facets=None, groups=(), dims=(), pad=b""):
    """nodes: (x, y, z, sx, sy); links: four entries per node; facets: (flag, colour, indices) records."""
    n = len(nodes)
    if vectors is None:
        vectors = sum(1 for l in links for j in l if j != -1)
    fixed = bytearray(172)
    fixed[0:6] = u16(n) + u16(vectors) + u16(len(facets or []))
    fixed[6:8] = u16(state)
    fixed[10:12] = s16(view)
    fixed[12:16] = u32(back)
    fixed[16:20] = u32(colour)
    fixed[20:24] = u32(pen)
    fixed[24] = linetype & 0xFF
    body = bytes(fixed)
    for k in range(5):
        body += b"".join(F(p[k]) for p in nodes)
    body += b"\0\0\0\0" * n
    body += b"".join(s16(j) for l in links for j in l)
    body += s16(0)  # texts
    body += length_entries([s16(len(s)) + b"".join(s16(i) for i in s) + b"\0" * 4 for s in splines])
    if facets is None:
        body += u16(0)
    else:
        recs = b""
        for flag, col, idx in facets:
            if flag & 0x20:
                recs += bytes([flag, 0]) + s16(col) + b"\0\0" + s16(len(idx)) + b"".join(u16(i) for i in idx)
            else:
                recs += bytes([flag, 0]) + s16(col) + b"\0\0" + b"".join(u16(i) for i in (list(idx) + [0])[:4])
        recs += b"\0\0"  # the section's length says where it ends, not its records
        body += u16(1) + u32(len(recs)) + recs
    body += length_entries([s16(len(nodes_)) + b"".join(s16(i) for i in nodes_) + b"\0" * 4 + pstr(name)
                            for name, nodes_ in groups])
    body += length_entries(list(dims))
    body += b"\0" * 6 + pad
    return u32(6 + len(body)) + u16(number) + body


def horizontal_dimension(view, offset, nodes, picks):
    """An old dimension record of 200 bytes: a horizontal dimension (type 0) between the nodes, its line `offset`
    from them, seen in the old view code `view`, with its four pick coordinates."""
    r = bytearray(200)
    r[4] = view & 0xFF
    r[5] = 0
    r[35] = 1
    r[96:100] = F(offset)
    r[100:102] = u16(len(nodes))
    for i, n in enumerate(nodes):
        r[100 + 2 + 3 * i + 1:100 + 2 + 3 * i + 3] = u16(n)
    for at, v in zip((76, 78, 88, 90), picks):
        r[at:at + 2] = u16(v)
    return bytes(r)


def database_int32(name, value):
    """An object data base of one int32 entry, big-endian."""
    entry = s16(3) + name.encode() + b"\0" + u32(value)
    return s16(1) + u32(4 + len(entry)) + entry


def trailer(entries):
    out = b""
    for layer, name, data in entries:
        out += bytes([layer]) + pstr(name) + u32(len(data)) + data
    return out + b"\xff"


# ---- Resource forks.

def resource_fork(resources):
    """resources: (type, id, name or None, data), kept in this order within each type."""
    types = []
    for r in resources:
        if r[0] not in types:
            types.append(r[0])
    data = b""
    names = b""
    refs = {t: b"" for t in types}
    for t, rid, name, payload in resources:
        name_at = 0xFFFF
        if name is not None:
            name_at = len(names)
            names += pstr(name)
        refs[t] += s16(rid) + u16(name_at) + bytes([0]) + struct.pack(">I", len(data))[1:] + u32(0)
        data += u32(len(payload)) + payload
    type_list = u16(len(types) - 1)
    ref_at = 2 + 8 * len(types)
    ref_bytes = b""
    for t in types:
        count = len(refs[t]) // 12
        type_list += t.encode() + u16(count - 1) + u16(ref_at + len(ref_bytes))
        ref_bytes += refs[t]
    data_at = 256
    map_at = data_at + len(data)
    map_body = type_list + ref_bytes
    map_length = 28 + len(map_body) + len(names)
    head = u32(data_at) + u32(map_at) + u32(len(data)) + u32(map_length)
    fmap = head + u32(0) + u16(0) + u16(0) + u16(28) + u16(28 + len(map_body)) + map_body + names
    return head + b"\0" * (data_at - 16) + data + fmap


def clut(colours):
    out = u32(0) + u16(0) + u16(len(colours) - 1)
    for i, (r, g, b) in enumerate(colours):
        out += u16(i) + u16(r) + u16(g) + u16(b)
    return out


def layer_names(names):
    out = bytearray(96 * 60)
    for n, name in names.items():
        b = pstr(name)
        out[60 * n:60 * n + len(b)] = b
    return bytes(out)


def line_types(records):
    out = b""
    for rec in records:
        vals = (list(rec) + [0] * 6)[:6]
        out += b"".join(s16(v) for v in vals)
    return out + b"\0" * (12 * (10 - len(records)))


def povp(name, view, layers, height, width, background, colours, palette, render=(0, 0), switch=0,
         angles=None, style=0, options=0, bits=()):
    p = bytearray(272)

    def put(at, b):
        p[at:at + len(b)] = b
    put(4, pstr(name))
    for i, v in enumerate([3.0, 4.0, 5.0, 35.0, 250.0, 30.0, 20.0, 11.0, 12.0, 13.0]):
        put(44 + 4 * i, F(v))  # target, focal length, distance, azimuth, elevation, eye
    for i in range(8):
        put(84 + 4 * i, F(0.25 * (i + 1)))  # sines, cosines and products
    words = [0, 0, 0]
    for n in layers:
        words[n // 32] |= 1 << (n % 32)
    put(118, u32(words[0]))
    put(240, u32(words[1]))
    put(244, u32(words[2]))
    for i in range(13):
        put(124 + 2 * i, s16(-(i + 1)))
    p[150] = style & 0xFF
    p[151] = 2
    put(152, s16(77))
    put(158, F(0.5))
    put(162, F(0.75))
    if angles:
        put(156, u16(1))
        put(166, F(angles[0]))
        put(170, F(angles[1]))
        put(188, F(angles[2]))
        put(192, F(angles[3]))
    put(182, u16(options))
    put(184, u16(render[0]))
    put(186, s16(render[1]))
    p[196] = background & 0xFF
    put(200, s16(336))
    put(202, s16(colours[0]))
    put(204, s16(colours[1]))
    p[206:210] = bytes([1, 0, 1, 1])
    put(210, s16(view))
    p[213] = palette & 0xFF
    p[223] = 3
    put(228, F(4.0))
    put(232, F(0.125))
    put(236, F(0.0625))
    p[267] = switch
    put(268, u16(height))
    put(270, u16(width))
    for at in bits:
        p[at] |= 1
    return bytes(p)


def layer_menu(title, items):
    out = b"\0" * 14 + pstr(title)
    for item in items:
        out += pstr(item) + b"\0" * 4
    return out + b"\0"


def layer_sets(sets):
    out = b""
    for layers in sets:
        words = [0, 0, 0]
        for n in layers:
            words[n // 32] |= 1 << (n % 32)
        out += b"".join(u32(w) for w in words) + b"\0" * 4
    return out


def apple_double(fork):
    head = u32(0x00051607) + u32(0x00020000) + b"\0" * 16 + u16(1)
    at = len(head) + 12
    return head + u32(2) + u32(at) + u32(len(fork)) + fork


def macbinary(name, type_, creator, data, fork):
    h = bytearray(128)
    b = name.encode("mac_roman")
    h[1] = len(b)
    h[2:2 + len(b)] = b
    h[65:69] = type_.encode()
    h[69:73] = creator.encode()
    h[83:87] = u32(len(data))
    h[87:91] = u32(len(fork))

    def pad(x):
        return x + b"\0" * (-len(x) % 128)
    return bytes(h) + pad(data) + pad(fork)


# ---- The documents.

def plan():
    square = [(0, 0, 0, 10, 20), (1, 0, 0, 11, 21), (1, 1, 0, 12, 22), (0, 1, 0, 13, 23), (2, 2, 1, 14, 24),
              (3, 2, 1, 15, 25)]
    links = [[1, 3, -1, -1], [0, 2, -1, -1], [1, 3, -1, -1], [2, 0, -1, -1], [5, -1, -1, -1], [-1, -1, -1, -1]]
    facets = [(0x90, 5, [0, 1, 2]),                 # a triangle with flag bit 7
              (0x00, 6, [0, 1, 2, 0xC000 | 3]),     # a quadrangle; the top two bits of an index are dropped
              (0x20, 7, [0, 1, 2, 3, 4]),           # a polygon
              (0x20, 8, [4, 5]),                    # two nodes: no facet
              (0x20, 9, [1, 2, 3, 4])]              # four nodes: a quadrangle
    ground = layer_block(0, 2, 0, 33, 409, 1, 0, [(5, 5, 5, 0, 0), (6, 6, 6, 0, 0)],
                         [[1, -1, -1, -1], [-1, -1, -1, -1]],
                         dims=[horizontal_dimension(-1, 30.0, [0, 1], (5, 6, 7, 8))])
    walls = layer_block(3, 4, 1, 30, 205, 2, 3, square, links, splines=[[0, 1, 2]], facets=facets,
                        groups=[("Door", [4, 5]), ("Empty", [])], pad=b"\1\2\3\4")
    roof = layer_block(40, 0, 0, 69, 341, 1, 0, [(0, 0, 9, 0, 0), (1, 0, 9, 0, 0), (0, 1, 9, 0, 0)],
                       [[0, 1, -1, -1], [-1, -1, -1, -1], [-1, -1, -1, -1]])
    data = header(25, [0, 3, 40]) + ground + walls + roof + trailer(
        [(3, "Nothing", database_int32("n", 1)), (3, "Door", database_int32("n", 7))])
    fork = resource_fork([
        ("clut", 128, "Office", clut([(0xFFFF, 0xFFFF, 0xFFFF), (0xFFFF, 0, 0), (0, 0, 0)])),
        ("clut", 129, "Night", clut([(0x1000, 0x2000, 0x3000), (0x4000, 0x5000, 0x6000)])),
        ("LyNm", 128, None, layer_names({0: "Ground", 3: "W" * 45, 40: "Roof"})),
        ("TirT", 128, None, line_types([[-1], [10, 5, 10, 5, 2, 5], [20, -1]])),
        ("POVP", 128, "Front", povp("Front", -1, [0, 3, 40], 0, 0, 3, (4, 5), 1, render=(1, 2),
                                    style=2, options=0x0102, bits=(155,))),
        ("POVP", 129, "Top", povp("Top", 1, [3], 200, 300, 0, (9, 9), 5, angles=(30.0, 40.0, 2.5, 3.5),
                                  options=0x00FF)),
        ("POVP", 130, "Side", povp("Side", 5, [], 0, 0, 1, (6, 7), 0, render=(1, 1), switch=1, style=7)),
        ("LyMn", 128, None, layer_menu("Combos", ["Ground only", "All"])),
        ("LyCb", 128, None, layer_sets([[0], [0, 3, 40]])),
    ])
    return data, fork


def raw():
    block = layer_block(0, 4, -2, 30, 273, 1, 0, [(1, 2, 3, 0, 0)], [[-1, -1, -1, -1]])
    data = header(20, [0]) + block
    fork = resource_fork([
        ("clut", 128, "Single", clut([(0, 0xFFFF, 0)])),
        ("LyMn", 128, None, layer_menu("A", ["One"])),
        ("LyMn", 129, None, layer_menu("B", ["Two"])),
        ("LyCb", 128, None, layer_sets([[0]])),
    ])
    return data, fork


def packed():
    block = layer_block(0, 4, 1, 30, 33, 1, 0, [(7, 8, 9, 0, 0), (1, 1, 1, 0, 0)], [[1, -1, -1, -1], [-1] * 4])
    data = header(22, [0]) + block + trailer([])
    fork = resource_fork([("LyNm", 128, None, layer_names({0: "Packed"}))])
    return macbinary("packed", "CMDL", "QZR1", data, fork)


def bare():
    return header(21, []) + trailer([])


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    os.makedirs(folder, exist_ok=True)
    data, fork = plan()
    files = {"plan.vrk": data, "._plan.vrk": apple_double(fork)}
    data, fork = raw()
    files.update({"raw.vrk": data, "raw.vrk.rsrc": fork, "packed.bin": packed(), "bare.vrk": bare()})
    for name, content in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(content)


if __name__ == "__main__":
    main()
