#!/usr/bin/env python3
"""Prints the medians of a tarnik_bench JSON output as one table per measure,
each variant against tarnik, then the targets with whether each is met.

Usage: format_results.py RESULTS.json
"""
import json
import sys

UNIT_NS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}

# Measures in the order they are printed, with what each one does.
MEASURES = [
    ("compose", "compose: four request properties written, Body and BodySize read"),
    ("small_reply", "small reply (a): TakeReply with every read a client makes"),
    ("settext_b", "SetText on (b), 16 MiB of Job elements"),
    ("settext_c", "SetText on (c), 16 MiB nested, text, comments, CDATA"),
    ("take_reply_b", "TakeReply on (b), with the client's reads"),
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
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    data, found = medians(sys.argv[1])
    repetitions = max((b.get("repetitions", 1) for b in data["benchmarks"]), default=1)
    print(f"Medians of {repetitions} repetitions, all measured in one run.")
    print("ratio = tarnik's median time / this variant's median time (below 1: tarnik is faster)")
    header = f"  {'variant':<30} {'median':>12} {'MB/s':>9} {'peak B/B':>9} {'ratio':>8}"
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
            ratio = "" if variant == "tarnik" else f"{ours['time_ns'] / b['time_ns']:8.3f}"
            print(f"  {VARIANT_TEXT[variant]:<30} {show_time(b['time_ns']):>12} {rate} {peak} {ratio:>8}")

    def ratio(group, other):
        a, b = found.get((group, "tarnik")), found.get((group, other))
        return a["time_ns"] / b["time_ns"] if a and b else None

    targets = []
    for group, name in (("settext_b", "(b)"), ("settext_c", "(c)")):
        r = ratio(group, "pugixml")
        if r:
            targets.append((f"SetText {name}: throughput / pugixml default", 1 / r, ">=", 1.5))
        r = ratio(group, "memchr")
        if r:
            targets.append((f"SetText {name}: time / memchr floor", r, "<=", 4.0))
    r = ratio("small_reply", "pugixml")
    if r:
        targets.append(("small reply: time / pugixml parse + reads", r, "<=", 0.5))
    r = ratio("compose", "pugixml")
    if r:
        targets.append(("compose: time / pugixml build + save", r, "<=", 0.3))
    for group, name in (("settext_b", "SetText"), ("take_reply_b", "TakeReply")):
        b = found.get((group, "tarnik"))
        if b and "bound_B_per_B" in b:
            targets.append((f"peak heap, {name} on (b), B per input byte", b["peak_B_per_B"], "<=",
                            b["bound_B_per_B"]))
    if targets:
        print()
        print("Targets")
        print(f"  {'':<46} {'measured':>9} {'target':>10}  met")
        for text, value, op, bound in targets:
            met = value >= bound if op == ">=" else value <= bound
            print(f"  {text:<46} {value:9.3f} {op:>4} {bound:5.3f}  {'yes' if met else 'no'}")


if __name__ == "__main__":
    main()
