#!/usr/bin/env python3
"""Draws the observer window's world map: 640 x 320 pixels, 0.5625 degree a pixel, plain
latitude/longitude projection with 90 N at the top and 180 W at the left edge. Continents are
coarse outlines (longitude east, latitude north), enough to point at a place. Writes a 24-bit BMP.

    make_world_map.py OUTPUT.bmp
"""
import struct
import sys

WIDTH, HEIGHT, STEP = 640, 320, 0.5625
OCEAN, LAND, GRID, EQUATOR = (112, 56, 24), (70, 140, 60), (150, 100, 60), (80, 200, 200)  # BGR

CONTINENTS = [
    # North America
    [(-168, 66), (-162, 70), (-140, 70), (-120, 70), (-95, 72), (-80, 73), (-62, 66), (-56, 52), (-66, 44),
     (-76, 35), (-81, 25), (-84, 30), (-90, 29), (-97, 26), (-98, 20), (-92, 18), (-87, 21), (-84, 15),
     (-78, 8), (-80, 7), (-86, 11), (-92, 14), (-105, 20), (-112, 30), (-118, 33), (-124, 40), (-124, 48),
     (-133, 56), (-146, 60), (-158, 57), (-165, 60)],
    # Greenland
    [(-73, 78), (-60, 82), (-30, 83), (-20, 75), (-22, 70), (-40, 65), (-50, 61), (-55, 68)],
    # South America
    [(-78, 8), (-72, 12), (-62, 11), (-50, 2), (-35, -6), (-39, -15), (-48, -26), (-58, -36), (-65, -41),
     (-66, -55), (-72, -52), (-74, -40), (-71, -28), (-70, -18), (-77, -12), (-81, -5), (-80, 2)],
    # Europe and Asia
    [(-10, 36), (-9, 43), (-2, 48), (4, 52), (9, 57), (5, 62), (15, 69), (28, 71), (45, 68), (60, 70),
     (80, 73), (105, 78), (140, 72), (170, 70), (180, 66), (160, 60), (142, 52), (135, 43), (127, 37),
     (122, 31), (120, 23), (108, 21), (105, 10), (100, 13), (98, 8), (92, 22), (80, 15), (77, 8), (72, 20),
     (66, 25), (57, 25), (52, 27), (48, 30), (56, 24), (59, 22), (52, 16), (44, 12), (35, 28), (34, 32),
     (28, 37), (26, 40), (22, 37), (16, 38), (12, 44), (8, 44), (3, 43), (-5, 36)],
    # Africa
    [(-17, 21), (-6, 36), (10, 37), (20, 31), (32, 31), (34, 28), (43, 12), (51, 11), (41, -2), (40, -11),
     (35, -24), (27, -34), (18, -34), (12, -17), (13, -6), (9, 4), (-8, 4), (-17, 14)],
    # Arabia
    [(35, 28), (44, 12), (52, 16), (59, 22), (56, 26), (48, 30), (38, 32)],
    # Australia
    [(114, -22), (122, -18), (131, -12), (137, -12), (142, -11), (146, -19), (153, -26), (150, -37),
     (140, -38), (131, -31), (115, -34)],
    # Antarctica
    [(-180, -72), (-120, -73), (-60, -64), (-30, -77), (30, -69), (90, -66), (150, -68), (180, -72),
     (180, -90), (-180, -90)],
    # Great Britain, Japan, Madagascar, Indonesia, New Zealand
    [(-5, 50), (2, 51), (0, 53), (-3, 58), (-6, 57)],
    [(130, 31), (141, 36), (141, 42), (145, 44), (140, 45), (135, 35)],
    [(44, -25), (47, -25), (50, -15), (49, -12)],
    [(95, 5), (106, -6), (115, -8), (118, 1), (110, 2), (100, 2)],
    [(167, -46), (174, -41), (178, -38), (172, -34), (170, -44)],
]


def to_pixel(lon, lat):
    return (lon + 180.0) / STEP, (90.0 - lat) / STEP


def inside(x, y, poly):
    hit = False
    j = len(poly) - 1
    for i in range(len(poly)):
        xi, yi = poly[i]
        xj, yj = poly[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            hit = not hit
        j = i
    return hit


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "worldmap.bmp"
    polys = [[to_pixel(lon, lat) for lon, lat in c] for c in CONTINENTS]
    rows = []
    for y in range(HEIGHT):
        row = bytearray()
        for x in range(WIDTH):
            colour = OCEAN
            if any(inside(x + 0.5, y + 0.5, p) for p in polys):
                colour = LAND
            if y == HEIGHT // 2 or x == WIDTH // 2:
                colour = EQUATOR
            elif round((x * STEP) % 30, 6) == 0 or round((y * STEP) % 30, 6) == 0:
                colour = GRID
            row += bytes(colour)
        rows.append(bytes(row))
    image = b"".join(reversed(rows))  # bottom-up rows, each 1920 bytes (a multiple of 4)
    header = struct.pack("<2sIHHI", b"BM", 54 + len(image), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 24, 0, len(image), 2835, 2835, 0, 0)
    with open(out, "wb") as f:
        f.write(header + info + image)


if __name__ == "__main__":
    main()
