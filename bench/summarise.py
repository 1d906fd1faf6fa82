#!/usr/bin/env python3
"""Min / median / max over the repetitions of a benchmark run written with --benchmark_format=json.

For benchmarks timed beside a reference: subject_us (ours), reference_us and ratio_to_reference
(the reference's time over ours), each over the rounds. Usage: summarise.py RESULT.json
"""
import json
import statistics
import sys


def main(path):
    with open(path) as f:
        result = json.load(f)
    rounds = {}
    for b in result["benchmarks"]:
        if b.get("run_type") == "iteration":
            rounds.setdefault(b["run_name"], []).append(b)
    for name, runs in rounds.items():
        parts = []
        for key, form in (("subject_us", "{:.1f} us"), ("reference_us", "{:.1f} us"), ("ratio_to_reference", "{:.3f}")):
            values = sorted(r[key] for r in runs if key in r)
            if values:
                low, middle, high = (form.format(v) for v in (values[0], statistics.median(values), values[-1]))
                parts.append(f"{key} {low} / {middle} / {high}")
        print(f"{name} ({len(runs)} rounds): " + "; ".join(parts))


if __name__ == "__main__":
    main(sys.argv[1])
