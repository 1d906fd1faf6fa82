#!/usr/bin/python3
"""Writes the Io-phase reference fixture for the engine tests.

Io's phase is its orbital angle from superior geocentric conjunction, counted in the
direction of its motion. PyEphem (Debian package python3-ephem) gives Io's apparent offset
from Jupiter in Jupiter radii: x and y on the sky, z towards the Earth. The orbit projects
onto the sky as a thin ellipse; its major axis (found from positions over one orbit) carries
r sin(phase), and -z carries r cos(phase) cos(DE).

Output: one line per moment, "date value,phase in degrees" (date value: days since
1899-12-30 UT). Run: data/tools/dorvane/make_io_phase_fixture.py > dorvane/engine/tests/data/io_phase_reference.csv
"""

import math

import ephem

DATE_VALUE_EPOCH = ephem.Date("1899/12/30 00:00:00")
IO_PERIOD_DAYS = 1.769138


def sky_offset(moment):
    io = ephem.Io()
    io.compute(ephem.Date(moment))
    return io.x, io.y, io.z


def major_axis(moment):
    """Unit vector of the projected orbit's major axis (x component >= 0) and cos(DE)."""
    points = [sky_offset(moment + IO_PERIOD_DAYS * (k / 24.0 - 0.5)) for k in range(24)]
    sxx = sum(p[0] * p[0] for p in points)
    syy = sum(p[1] * p[1] for p in points)
    sxy = sum(p[0] * p[1] for p in points)
    # Principal axes of the 2x2 scatter matrix.
    angle = 0.5 * math.atan2(2.0 * sxy, sxx - syy)
    ux, uy = math.cos(angle), math.sin(angle)
    if ux < 0.0:
        ux, uy = -ux, -uy
    trace, det = sxx + syy, sxx * syy - sxy * sxy
    root = math.sqrt(max(trace * trace / 4.0 - det, 0.0))
    big, small = trace / 2.0 + root, max(trace / 2.0 - root, 0.0)
    sin_de = math.sqrt(small / big)
    return ux, uy, math.sqrt(1.0 - sin_de * sin_de)


def io_phase(moment):
    ux, uy, cos_de = major_axis(moment)
    x, y, z = sky_offset(moment)
    along = x * ux + y * uy
    return math.degrees(math.atan2(along, -z / cos_de)) % 360.0


def main():
    start = ephem.Date("1995/01/01 00:00:00")
    end = ephem.Date("2035/12/31 00:00:00")
    moment = float(start)
    step = 37.3137  # days: walks through the times of day and Io's orbit
    while moment < end:
        date_value = moment - float(DATE_VALUE_EPOCH)
        print("%.8f,%.4f" % (date_value, io_phase(moment)))
        moment += step


if __name__ == "__main__":
    main()
