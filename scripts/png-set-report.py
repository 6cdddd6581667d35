#!/usr/bin/env python3
"""Prints, per picture of the PNG set, our writer against libpng at level 9: the median
wall times and their ratio, both file sizes, and whether the row meets the goal (a file
no larger than libpng's; at 4K a time of at most 0.15 of libpng's, 0.08 on the desktop
picture). Exits 1 when a row fails.

    build/capyra_bench --benchmark_filter=png_set/ --benchmark_repetitions=5 \\
        --benchmark_enable_random_interleaving=true --benchmark_out=out.json \\
        --benchmark_out_format=json
    python3 scripts/png-set-report.py out.json
"""
import json
import sys
from collections import defaultdict


def goal_ratio(picture):
    if not picture.endswith("-4k"):
        return None
    return 0.08 if picture == "desktop-4k" else 0.15


def main(path):
    with open(path) as f:
        data = json.load(f)
    times = defaultdict(lambda: defaultdict(list))
    sizes = defaultdict(dict)
    for b in data["benchmarks"]:
        if b.get("run_type") == "aggregate":
            continue
        parts = b.get("run_name", b["name"]).split("/")
        if len(parts) < 3 or parts[0] != "png_set":
            continue
        impl, picture = parts[1], parts[2]
        times[picture][impl].append(b["real_time"])
        sizes[picture][impl] = int(b["bytes"])
    print(f"{'picture':20} {'capyra ms':>10} {'libpng9 ms':>10} {'ratio':>6} {'goal':>5} "
          f"{'capyra bytes':>13} {'libpng9 bytes':>13}  result")
    failed = 0
    for picture in sorted(times):
        t = times[picture]
        if "capyra" not in t or "libpng9" not in t:
            continue
        med = {k: sorted(v)[len(v) // 2] for k, v in t.items()}
        ratio = med["capyra"] / med["libpng9"]
        goal = goal_ratio(picture)
        ours, theirs = sizes[picture]["capyra"], sizes[picture]["libpng9"]
        ok = ours <= theirs and (goal is None or ratio <= goal)
        failed += not ok
        print(f"{picture:20} {med['capyra']:10.1f} {med['libpng9']:10.1f} {ratio:6.3f} "
              f"{goal if goal else '-':>5} {ours:13,} {theirs:13,}  {'pass' if ok else 'FAIL'}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "/dev/stdin"))
