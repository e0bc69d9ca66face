#!/usr/bin/env python3
"""Appends to a linked installer the container its start-up reads: one chunk
"INS_BASE" whose data is the program image itself, from offset 0.

usage: append_installer_base.py EXECUTABLE

The executable is rewritten in place. Run once per link: an executable that
already ends in such a container is refused rather than nested."""
import os
import struct
import sys

MARKER = b"#MRE55!GN#"
NAME = b"INS_BASE"


def already_carries_base(data):
    if len(data) < 10 + 8 + 21:
        return False
    count, _ = struct.unpack_from("<II", data, len(data) - 21 - 8)
    table = len(data) - 21 - 8 - 16 * count
    return count >= 1 and table >= 10 and data[table - 10:table] == MARKER and data[-1:] == b"*"


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    path = sys.argv[1]
    with open(path, "rb") as f:
        image = f.read()
    if already_carries_base(image):
        sys.exit(f"{path} already carries a container")
    # Data at offset 0, the name right after it, then the table and the tail.
    record = struct.pack("<4I", 0, len(image), len(image), len(NAME))
    tail = bytes(1 + b % 100 for b in os.urandom(20)) + b"*"
    trailer = NAME + MARKER + record + struct.pack("<II", 1, 0) + tail
    partial = path + ".partial"
    with open(partial, "wb") as f:
        f.write(image + trailer)
    os.chmod(partial, os.stat(path).st_mode)
    os.replace(partial, path)


if __name__ == "__main__":
    main()
