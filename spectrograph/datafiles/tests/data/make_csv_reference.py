#!/usr/bin/env python3
# Writes the reference CSV files of csv_export_test.cpp from the export's rules, independently of
# the C++ code: 200 channels from 20 to 30 MHz, three sweeps 1.5 s apart from 2026-03-15 12:00 UT;
# sweep k holds 1000 + s + 10 k in receiver 1's slot s and 2000 + s + 10 k in receiver 2's.
import math

C = 200
LOW, HI = 20_000_000, 30_000_000
STEP = (HI - LOW) / (C - 1)


def label(s):
    return " %d" % (HI - math.floor(STEP * s))


def value(k, receiver, s):
    return (1000 if receiver == 1 else 2000) + s + 10 * k


def day_ms(k):
    return 12 * 3_600_000 + int(k * 1500)


def hms(k):
    ms = day_ms(k)
    return "%02d:%02d:%02d.%03d" % (ms // 3_600_000, ms // 60_000 % 60, ms // 1000 % 60, ms % 1000)


def seconds(k):
    ms = day_ms(k)
    return "%d.%03d" % (ms // 1000, ms % 1000)


def mjd(k):
    return "%.8f" % (61114.5 + k * 1.5 / 86400)  # 2026-03-15 is MJD 61114


def write(name, delimiter, low_to_high, reverse, dual, date, time):
    slots = list(range(C - 1, -1, -1)) if low_to_high else list(range(C))
    receivers = [1, 2] if dual else [1]
    head = (["Date"] if date else []) + (["Time"] if time else []) + [label(s) for s in slots] * len(receivers)
    lines = [head]
    for k in range(3):
        fields = ([date(k)] if date else []) + ([time(k)] if time else [])
        for r in receivers:
            fields += [" %d" % value(k, r, C - 1 - s if reverse else s) for s in slots]
        lines.append(fields)
    with open(name, "wb") as f:
        f.write("".join(delimiter.join(fields) + "\r\n" for fields in lines).encode())


write("csv_high_to_low_comma.csv", ",", False, False, False, lambda k: "2026/03/15", hms)
write("csv_dual_low_to_high_tab.csv", "\t", True, False, True, lambda k: "2026/03/15", hms)
write("csv_reversed_space_mjd_seconds.csv", " ", False, True, False, mjd, seconds)
write("csv_values_only.csv", ",", False, False, False, None, None)
