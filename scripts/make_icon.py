#!/usr/bin/env python3
"""Draws the installer's icon, a gear, and writes it as a Windows .ico file
with 16, 32, 48 and 64 pixel images (32-bit colour with alpha).

    python3 scripts/make_icon.py src/startup/resources/main.ico

The file is committed; run this again only to change the drawing."""
import math
import struct
import sys

BODY = (0x1F, 0x6F, 0xE8)   # blue gear (R, G, B)
HUB = (0xF5, 0xF7, 0xFA)    # light hub
TEETH = 8


def coverage(x, y, size):
    """(alpha of the gear, whether the point is in the hub) at a pixel centre."""
    c = (size - 1) / 2
    dx, dy = x - c, y - c
    r = math.hypot(dx, dy) / (size / 2)
    angle = math.atan2(dy, dx)
    # Teeth: the outer radius steps up on half of each tooth period.
    tooth = (math.cos(angle * TEETH) > 0.0)
    outer = 0.98 if tooth else 0.78
    edge = 1.5 / size  # a pixel's width of soft edge
    alpha = max(0.0, min(1.0, (outer - r) / edge + 0.5))
    return alpha, r < 0.32


def image(size):
    """The BMP part of one icon image: header, bottom-up BGRA rows, AND mask."""
    rows = []
    for y in range(size - 1, -1, -1):
        row = bytearray()
        for x in range(size):
            # 4 samples a pixel smooth the teeth at the small sizes.
            total, hub = 0.0, 0
            for sx, sy in ((0.25, 0.25), (0.75, 0.25), (0.25, 0.75), (0.75, 0.75)):
                a, h = coverage(x + sx - 0.5, y + sy - 0.5, size)
                total += a
                hub += h
            colour = HUB if hub >= 2 else BODY
            alpha = round(255 * total / 4)
            row += bytes((colour[2], colour[1], colour[0], alpha))
        rows.append(bytes(row))
    mask_stride = ((size + 31) // 32) * 4
    mask = bytes(mask_stride * size)  # alpha decides; the mask is all "draw"
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    return header + b"".join(rows) + mask


def ico(sizes):
    images = [image(s) for s in sizes]
    out = struct.pack("<HHH", 0, 1, len(sizes))
    offset = 6 + 16 * len(sizes)
    for size, data in zip(sizes, images):
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return out + b"".join(images)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: make_icon.py OUTPUT.ico")
    with open(sys.argv[1], "wb") as f:
        f.write(ico([16, 32, 48, 64]))
