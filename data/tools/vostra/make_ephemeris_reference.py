#!/usr/bin/python3
"""Writes the reference positions that the vostra tests compare against.

Source: Debian's python3-ephem (libastro, VSOP87 planets, ELP Moon). For each epoch it
gives the apparent geocentric right ascension (hours) and declination (degrees), true
equator and equinox of date, of the Sun, the Moon and the planets Mercury..Pluto.
Epochs: 200 instants from 1900 to 2100, spread evenly with a varying time of day.

Run:  /usr/bin/python3 data/tools/vostra/make_ephemeris_reference.py > vostra/tests/data/ephemeris_reference.csv
"""
import math
import sys

import ephem

# Date value: days since 1899-12-30 00:00 UT. ephem dates count from 1899-12-31 12:00 UT.
DATE_VALUE_OF_EPHEM_ZERO = 1.5
FIRST = 2.0          # 1900-01-01
LAST = 73415.0       # 2100-12-31
COUNT = 200

BODIES = [
    ("Sun", ephem.Sun), ("Moon", ephem.Moon), ("Mercury", ephem.Mercury), ("Venus", ephem.Venus),
    ("Mars", ephem.Mars), ("Jupiter", ephem.Jupiter), ("Saturn", ephem.Saturn),
    ("Uranus", ephem.Uranus), ("Neptune", ephem.Neptune), ("Pluto", ephem.Pluto),
]


def main():
    out = sys.stdout
    out.write("# ephem %s; date value (UT), body, apparent geocentric RA hours, Dec degrees\n" % ephem.__version__)
    golden = (math.sqrt(5.0) - 1.0) / 2.0
    for i in range(COUNT):
        day = math.floor(FIRST + (LAST - FIRST) * i / (COUNT - 1))
        fraction = round((i * golden) % 1.0 * 1440.0) / 1440.0   # whole minutes
        date_value = day + fraction
        when = ephem.Date(date_value - DATE_VALUE_OF_EPHEM_ZERO)
        for name, factory in BODIES:
            body = factory()
            body.compute(when)
            out.write("%.6f,%s,%.9f,%.8f\n" % (date_value, name, math.degrees(body.g_ra) / 15.0,
                                                 math.degrees(body.g_dec)))


if __name__ == "__main__":
    main()
