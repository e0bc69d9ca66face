#!/usr/bin/env python3
"""Writes an IMG archive shaped like the game's models/gta3.img.

    make_img.py PATH ENTRIES MAX_SECTORS

The directory fills its area to the last sector; the files follow back to
back, each 1 to MAX_SECTORS sectors of incompressible bytes, named
model00000.dff and on. The sizes are the same on every run."""
import os
import random
import struct
import sys

path, entries, max_sectors = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
rng = random.Random(3)
sizes = [rng.randint(1, max_sectors) for _ in range(entries)]
first = (8 + 32 * entries + 2047) // 2048
directory = bytearray(b"VER2" + struct.pack("<I", entries))
offset = first
for i, size in enumerate(sizes):
    directory += struct.pack("<IHH", offset, size, 0) + f"model{i:05}.dff".encode().ljust(24, b"\0")
    offset += size
noise = os.urandom(4 << 20)
with open(path, "wb") as f:
    f.write(directory.ljust(first * 2048, b"\0"))
    at = 0
    for size in sizes:
        n = size * 2048
        if at + n > len(noise):
            at = 0
        f.write(noise[at:at + n])
        at += n
