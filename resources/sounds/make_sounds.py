#!/usr/bin/env python3
"""Writes the bundle's feedback sounds as small AIFF files (16-bit mono, 22050 Hz), each with a WAV twin of the
same samples, which the platform's sound player reads.

Each sound is described by the table below (tone in Hz, length in ms, decay); edit it and run this script in this
folder to make the files again.
"""
import math
import struct

RATE = 22050
SOUNDS = {
    "clic-128.aif": [(2200, 12, 6.0)],
    "Shutter.aif": [(900, 40, 4.0), (0, 30, 1.0), (700, 60, 3.0)],
    "Snap-131.aif": [(1500, 25, 5.0), (2400, 25, 5.0)],
    "Knock-129.aif": [(180, 70, 3.0), (0, 60, 1.0), (160, 70, 3.0)],
    "Shutter1.aif": [(1100, 30, 4.0), (0, 20, 1.0), (800, 40, 3.0)],
}


def samples(parts):
    out = []
    for freq, ms, decay in parts:
        n = int(RATE * ms / 1000)
        for i in range(n):
            t = i / RATE
            env = math.exp(-decay * i / n) if freq else 0.0
            out.append(int(12000 * env * math.sin(2 * math.pi * freq * t)))
    return out


def extended80(value):
    # IEEE 754 80-bit extended, as the AIFF COMM chunk stores the sample rate.
    exponent = int(math.floor(math.log2(value)))
    mantissa = int(value * (1 << (63 - exponent)))
    return struct.pack(">HQ", 16383 + exponent, mantissa)


def aiff(data):
    frames = len(data)
    sound = struct.pack(">%dh" % frames, *data)
    comm = struct.pack(">hIh", 1, frames, 16) + extended80(RATE)
    ssnd = struct.pack(">II", 0, 0) + sound
    body = b"AIFF" + b"COMM" + struct.pack(">I", len(comm)) + comm + b"SSND" + struct.pack(">I", len(ssnd)) + ssnd
    return b"FORM" + struct.pack(">I", len(body)) + body


def wav(data):
    frames = len(data)
    sound = struct.pack("<%dh" % frames, *data)
    fmt = struct.pack("<HHIIHH", 1, 1, RATE, RATE * 2, 2, 16)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(sound)) + sound
    return b"RIFF" + struct.pack("<I", len(body)) + body


if __name__ == "__main__":
    for name, parts in SOUNDS.items():
        data = samples(parts)
        with open(name, "wb") as f:
            f.write(aiff(data))
        with open(name.rsplit(".", 1)[0] + ".wav", "wb") as f:
            f.write(wav(data))
