#!/usr/bin/python3
"""Writes the sky map's star catalogue "star.dat" from bright_stars.csv beside this script.

Each star is one 120-byte record: right ascension in hours, declination in degrees, 8 unused
bytes, visual magnitude, all little-endian IEEE single precision, then the name padded with
blanks to 100 bytes.

Run: data/tools/dorvane/make_star_catalogue.py > data/share/dorvane/star.dat
"""

import os
import struct
import sys


def sexagesimal(text):
    sign = -1.0 if text.strip().startswith("-") else 1.0
    parts = [abs(float(p)) for p in text.replace("+", "").replace("-", "").split()]
    return sign * (parts[0] + parts[1] / 60.0 + parts[2] / 3600.0)


def records(lines):
    for line in lines:
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        name, ra, dec, mag = line.split(",")
        yield (struct.pack("<ff8xf", sexagesimal(ra), sexagesimal(dec), float(mag))
               + name.encode("cp1252")[:100].ljust(100, b" "))


def main():
    source = os.path.join(os.path.dirname(os.path.abspath(__file__)), "bright_stars.csv")
    with open(source, encoding="utf-8") as f:
        out = b"".join(records(f))
    sys.stdout.buffer.write(out)


if __name__ == "__main__":
    main()
