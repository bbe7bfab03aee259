#!/usr/bin/env python3
"""Prints the medians of a tarnik_bench JSON output as one table per measure,
each variant against tarnik, then the targets with whether each is met; with
the output of hostile_bench, also each hostile body's parse time against its
benign body's.

Usage: format_results.py RESULTS.json [HOSTILE.txt]
"""
import json
import re
import sys

UNIT_NS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}

# Measures in the order they are printed, with what each one does.
MEASURES = [
    ("compose", "compose: four request properties written, Body and BodySize read"),
    ("small_reply", "small reply (a): TakeReply with every read a client makes"),
    ("small_reply_d", "small reply (d): another monitor's reply, the same reads"),
    ("settext_b", "SetText on (b), 16 MiB of Job elements"),
    ("settext_c", "SetText on (c), 16 MiB nested, text, comments, CDATA"),
    ("settext_f", "SetText on (f), 16 MiB nested 7 deep, both quotes, entities, comments, CDATA"),
    ("take_reply_b", "TakeReply on (b), with the client's reads"),
    ("take_reply_e", "TakeReply on (e), (d)'s shape at 16 MiB, with the client's reads"),
]
VARIANTS = ["tarnik", "pugixml", "pugixml_minimal", "memchr", "memchr_all"]
VARIANT_TEXT = {
    "tarnik": "tarnik",
    "pugixml": "pugixml, default parse",
    "pugixml_minimal": "pugixml, parse_minimal",
    "memchr": "memchr floor (every '<')",
    "memchr_all": "memchr, one call (bandwidth)",
}


def medians(path):
    with open(path) as f:
        data = json.load(f)
    found = {}
    for b in data["benchmarks"]:
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
            continue
        if b.get("error_occurred"):
            raise SystemExit(f"{b['run_name']}: {b.get('error_message')}")
        group, _, variant = b["run_name"].partition("/")
        found[(group, variant)] = dict(b, time_ns=b["real_time"] * UNIT_NS[b["time_unit"]])
    return data, found


def show_time(ns):
    for unit, scale in (("s", 1e9), ("ms", 1e6), ("us", 1e3)):
        if ns >= scale:
            return f"{ns / scale:.3f} {unit}"
    return f"{ns:.1f} ns"


def main():
    if len(sys.argv) not in (2, 3):
        raise SystemExit(__doc__)
    data, found = medians(sys.argv[1])
    hostile = hostile_ratios(sys.argv[2]) if len(sys.argv) == 3 else []
    repetitions = max((b.get("repetitions", 1) for b in data["benchmarks"]), default=1)
    print(f"Medians of {repetitions} repetitions, all measured in one run.")
    print("ratio = tarnik's median time / this variant's median time (below 1: tarnik is faster)")
    header = f"  {'variant':<30} {'median':>12} {'MB/s':>9} {'peak B/B':>9} {'allocs':>7} {'ratio':>8}"
    for group, title in MEASURES:
        ours = found.get((group, "tarnik"))
        if not ours:
            continue
        print()
        print(title)
        print(header)
        for variant in VARIANTS:
            b = found.get((group, variant))
            if not b:
                continue
            rate = f"{b['bytes_per_second'] / 1e6:9.0f}" if "bytes_per_second" in b else " " * 9
            peak = f"{b['peak_B_per_B']:9.3f}" if "peak_B_per_B" in b else " " * 9
            allocs = f"{b['allocs']:7.0f}" if "allocs" in b else " " * 7
            ratio = "" if variant == "tarnik" else f"{ours['time_ns'] / b['time_ns']:8.3f}"
            print(f"  {VARIANT_TEXT[variant]:<30} {show_time(b['time_ns']):>12} {rate} {peak} {allocs} {ratio:>8}")

    def ratio(group, other):
        a, b = found.get((group, "tarnik")), found.get((group, other))
        return a["time_ns"] / b["time_ns"] if a and b else None

    # The targets of the second performance round: time / pugixml's time, or
    # throughput / pugixml's, medians of this run.
    targets = []
    for group, text, bound in (("small_reply", "small reply (a), with the client's reads", 0.5),
                               ("small_reply_d", "small reply (d), with the client's reads", 0.5),
                               ("compose", "compose the 259-byte request", 0.5),
                               ("take_reply_b", "TakeReply (b), with the client's reads", 0.7),
                               ("take_reply_e", "TakeReply (e), with the client's reads", 0.7)):
        r = ratio(group, "pugixml")
        if r:
            targets.append((f"{text}: time / pugixml", r, "<=", bound))
    for group, text, bound in (("settext_b", "SetText (b), flat", 2.0),
                               ("settext_c", "SetText (c), nested", 1.5),
                               ("settext_f", "SetText (f), nested, both quotes", 1.5)):
        r = ratio(group, "pugixml")
        if r:
            targets.append((f"{text}: throughput / pugixml", 1 / r, ">=", bound))
    b = found.get(("settext_b", "tarnik"))
    if b and "peak_B_per_B" in b:
        targets.append(("peak heap, SetText (b), B per input byte", b["peak_B_per_B"], "<=", 1.34))
    for name, value in hostile:
        targets.append((f"hostile: {name}", value, "<=", 2.5))
    if targets:
        print()
        print("Targets")
        print(f"  {'':<62} {'measured':>9} {'target':>10}  met")
        for text, value, op, bound in targets:
            met = value >= bound if op == ">=" else value <= bound
            print(f"  {text:<62} {value:9.3f} {op:>4} {bound:5.3f}  {'met' if met else 'not met'}")
        if hostile:
            print("  hostile: each hostile 16 MiB body's parse or intake time, the larger ratio to its benign")
            print("  body's (hostile_bench)")


def hostile_ratios(path):
    """Each hostile body's parse time and intake time against its benign body
    of the same size, measured beside it, the larger of the two ratios, as
    hostile_bench pairs them: a flat root of as many elements for the bodies
    that nest deep or open an element every few bytes, as many plainly quoted
    "Job" elements for the reply of short ones, the reply body for the others."""
    names = {"flat-root": "flat root", "short-jobs": "as many plain Jobs", "reply-body": "reply body"}
    rows = []
    with open(path) as f:
        for line in f:
            m = re.match(r"^(\S.*?)\s+[\d.]+\s+[\d.]+\s+([\d.]+)\s+[\d.]+\s+[\d.]+\s+([\d.]+)\s+[\d.]+\s+(\S+)\s", line)
            if m and m.group(4) in names:
                rows.append((f"{m.group(1)} / {names[m.group(4)]}", max(float(m.group(2)), float(m.group(3)))))
    if not rows:
        raise SystemExit(f"{path}: no hostile body measured")
    return rows


if __name__ == "__main__":
    main()
