#!/usr/bin/python3
"""Generates the planner's built-in emission probability text.

The table gives the probability, in whole percent, of observing Jupiter's decametric emission
for each Io phase (rows 1 to 360) and System III CML (values 1 to 360 in a row). Row 1 and
row 90 are fixed; the other rows are built from the well-known source regions as boxes in
CML and Io phase with smooth (raised-cosine) edges:

  background  the row-1 profile, which holds the Io-independent emission (non-Io B, non-Io C)
  non-Io A    CML 232..262, every Io phase
  Io-B        the row-90 profile, full at Io 90..91, fading out by Io 60 and Io 115
  Io-A        CML 205..275, Io 195..250
  Io-C        CML 295..350, Io 225..255
  Io-D        CML 10..190,  Io 100..130

Each region lifts the background towards its peak; the largest lift wins. Values are whole
percentages from 3 to 100; 100 appears only at Io 90 and 91 (CML 136..138).

Text format: one row per Io phase, values joined by "_", the row closed by "X"; the fields
"u", "y", "z" and "w" stand for eight 8s, five 12s, four 20s and four 11s.

Run: data/tools/dorvane/make_probability_table.py > dorvane/engine/probability_table_text.cpp
"""

import math

ROW_1 = ("u_u_u_u_u_u_u_u_8_8_8_9_10_11_11_12_11_10_9_8_8_9_9_10_11_y_y_y_y_y_y_12_11_11_10_9_u_u_8_8_8_8_8_8_9_10_"
         "11_11_y_y_y_y_12_11_10_9_9_u_u_8_8_8_8_8_9_9_10_11_y_y_12_11_11_10_9_u_8_8_8_8_9_10_11_11_12_13_14_15_16_16_"
         "16_16_16_16_16_16_16_16_16_16_17_18_18_19_z_z_20_20_20_19_18_17_16_16_16_16_16_16_16_16_16_16_16_16_15_14_13_"
         "13_y_y_y_y_y_y_y_y_y_y_y_y_12_12_11_10_9_u_u_8_8_8_8_8_8X")

RUNS = [("u", 8, 8), ("y", 12, 5), ("z", 20, 4), ("w", 11, 4)]

# Row 90 as (CML, value) anchors; straight lines between them, rounded.
ROW_90_ANCHORS = [
    (1, 8), (59, 8), (60, 7), (61, 8), (62, 8), (66, 12), (72, 12), (82, 20), (90, 29), (101, 51), (112, 71),
    (117, 80), (124, 91), (129, 96), (130, 96), (133, 99), (135, 99), (136, 100), (138, 100), (139, 99), (140, 99),
    (151, 90), (161, 81), (162, 81), (171, 71), (183, 50), (192, 30), (198, 20), (202, 16), (209, 16), (213, 12),
    (221, 12), (232, 16), (244, 20), (249, 20), (250, 21), (253, 21), (254, 20), (259, 20), (270, 16), (281, 12),
    (305, 12), (307, 11), (308, 10), (309, 9), (314, 9), (316, 10), (317, 11), (319, 12), (330, 12), (331, 11),
    (332, 10), (333, 9), (334, 8), (360, 8),
]


def expand(row_text):
    text = row_text.rstrip("X")
    for letter, value, count in RUNS:
        text = text.replace(letter, "_".join([str(value)] * count))
    return [int(v) for v in text.split("_")]


def encode(values):
    fields, i = [], 0
    while i < len(values):
        for letter, value, count in RUNS:
            if values[i:i + count] == [value] * count:
                fields.append(letter)
                i += count
                break
        else:
            fields.append(str(values[i]))
            i += 1
    return "_".join(fields) + "X"


def row_90():
    values = []
    for cml in range(1, 361):
        for (c0, v0), (c1, v1) in zip(ROW_90_ANCHORS, ROW_90_ANCHORS[1:]):
            if c0 <= cml <= c1:
                value = v0 if c1 == c0 else v0 + (v1 - v0) * (cml - c0) / (c1 - c0)
                values.append(int(math.floor(value + 0.5)))
                break
    return values


def ramp(x):
    """0 at x <= 0, 1 at x >= 1, raised cosine between."""
    if x <= 0.0:
        return 0.0
    if x >= 1.0:
        return 1.0
    return 0.5 - 0.5 * math.cos(math.pi * x)


def box(x, low, high, edge, period=360.0):
    """Weight of x in [low, high] with edges of the given width, on a circle of the period."""
    best = 0.0
    for shift in (-period, 0.0, period):
        y = x + shift
        best = max(best, min(ramp((y - (low - edge)) / edge), ramp(((high + edge) - y) / edge)))
    return best


REGIONS = [
    # name, (CML low, high, edge), (Io low, high, edge), peak percent
    ("non-Io A", (232, 262, 6), None, 16),
    ("Io-A", (205, 275, 15), (195, 250, 15), 62),
    ("Io-C", (295, 350, 15), (225, 255, 12), 42),
    ("Io-D", (10, 190, 20), (100, 130, 10), 24),
]


def io_b_weight(io):
    if 90 <= io <= 91:
        return 1.0
    if io < 90:
        return ramp((io - 60) / 30.0)
    return ramp((115 - io) / 24.0)


def build_rows():
    background = expand(ROW_1)
    profile_b = row_90()
    rows = []
    for io in range(1, 361):
        values = []
        for cml in range(1, 361):
            base = background[cml - 1]
            best = base
            wb = io_b_weight(io)
            if wb >= 1.0:
                # Io 90 and 91: the given profile as it stands.
                values.append(profile_b[cml - 1])
                continue
            if wb > 0.0:
                best = max(best, base + (profile_b[cml - 1] - base) * wb)
            for _, cml_box, io_box, peak in REGIONS:
                w = box(cml, *cml_box)
                if io_box is not None:
                    w *= box(io, *io_box)
                if w > 0.0:
                    best = max(best, base + (peak - base) * w)
            value = int(math.floor(best + 0.5))
            if io not in (90, 91):
                value = min(value, 99)
            values.append(max(3, min(100, value)))
        rows.append(values)
    return rows


def main():
    rows = build_rows()
    assert rows[0] == expand(ROW_1), "row 1 must stay as given"
    assert rows[89] == row_90(), "row 90 must stay as given"
    texts = [encode(v) for v in rows]
    texts[0] = ROW_1
    for text, values in zip(texts, rows):
        assert expand(text) == values
    print("// Generated by data/tools/dorvane/make_probability_table.py; do not edit by hand.")
    print("// One row per Io phase 1..360, CML 1..360 in a row, each row closed by \"X\".")
    print()
    print('#include "dorvane/engine/probability_table.h"')
    print()
    print("namespace dorvane::engine {")
    print()
    print("namespace {")
    print()
    print("constexpr char kProbabilityText[] =")
    for i, text in enumerate(texts):
        print('    "%s"%s' % (text, ";" if i == len(texts) - 1 else ""))
    print()
    print("}  // namespace")
    print()
    print("QByteArray ProbabilityTableText() {")
    print("    return QByteArray::fromRawData(kProbabilityText, sizeof(kProbabilityText) - 1);")
    print("}")
    print()
    print("}  // namespace dorvane::engine")


if __name__ == "__main__":
    main()
