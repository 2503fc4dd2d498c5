#!/usr/bin/env python3
"""Draws res/windows/orb.svg at every size Windows asks an icon for and packs the pictures into
one .ico (each size stored as PNG, which Windows Vista and later read). Needs rsvg-convert
(Debian's librsvg2-bin). The .ico is committed, so a build needs neither.

Usage: make_icon.py SVG ICO"""
import struct
import subprocess
import sys
import tempfile
from pathlib import Path

SIZES = (16, 20, 24, 32, 40, 48, 64, 256)


def main():
    svg, ico = Path(sys.argv[1]), Path(sys.argv[2])
    pictures = []
    with tempfile.TemporaryDirectory() as tmp:
        for size in SIZES:
            png = Path(tmp) / ("%d.png" % size)
            subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), "-o", str(png),
                            str(svg)], check=True)
            pictures.append((size, png.read_bytes()))
    # ICONDIR, then one ICONDIRENTRY per picture, then the pictures; 256 is written as 0.
    out = struct.pack("<HHH", 0, 1, len(pictures))
    offset = 6 + 16 * len(pictures)
    for size, data in pictures:
        side = size % 256
        out += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    out += b"".join(data for _, data in pictures)
    ico.write_bytes(out)


if __name__ == "__main__":
    main()
