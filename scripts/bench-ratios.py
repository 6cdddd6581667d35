#!/usr/bin/env python3
"""Prints, per operation, the wall time of capyra divided by the wall time of each peer
(below 1.0: capyra is faster; for memset/memcpy the bandwidth share is 1/ratio): the
ratio of the medians over repetitions, and the ratio of the fastest repetitions (the
least disturbed by other work on the machine).

Operations measured on one thread as well ("<operation>/capyra_1t", and "<peer>_1t" for
peers that run threads of their own) get both figures beside each peer: ours on one
thread against the peer on one thread, and ours sharing rows with the helper thread
against the peer with its own threads. A last line per setting names the operations
slower than their best peer (median ratio above 1.00); with --check the exit status is
then 1.

    build/capyra_bench --benchmark_filter=... --benchmark_format=json > out.json
    python3 scripts/bench-ratios.py [--check] out.json
"""
import json
import sys
from collections import defaultdict


def median(v):
    return sorted(v)[len(v) // 2]


def main(path, check):
    with open(path) as f:
        data = json.load(f)
    times = defaultdict(dict)
    for b in data["benchmarks"]:
        if b.get("run_type") == "aggregate":
            continue
        name = b.get("run_name", b["name"])
        if "/" not in name:
            continue
        op, impl = name.split("/", 1)
        times[op].setdefault(impl, []).append(b["real_time"])
    med = {op: {k: median(v) for k, v in impls.items()} for op, impls in times.items()}
    best = {op: {k: min(v) for k, v in impls.items()} for op, impls in times.items()}
    both = sorted(op for op in times if "capyra" in times[op] and "capyra_1t" in times[op])
    single = sorted(op for op in times if "capyra" in times[op] and op not in both)
    if single:
        print(f"{'operation':20} {'peer':7} {'capyra us':>10} {'peer us':>10} {'median':>7} {'best':>6}")
    for op in single:
        for peer in sorted(times[op]):
            if peer == "capyra":
                continue
            print(f"{op:20} {peer:7} {med[op]['capyra']:10.0f} {med[op][peer]:10.0f} "
                  f"{med[op]['capyra'] / med[op][peer]:7.2f} {best[op]['capyra'] / best[op][peer]:6.2f}")
    if not both:
        return 0
    if single:
        print()
    print(f"{'':28} {'---------- one thread ----------':>32}   {'--------- shared rows ----------':>32}")
    print(f"{'operation':20} {'peer':7} {'capyra us':>9} {'peer us':>9} {'median':>6} {'best':>5}   "
          f"{'capyra us':>9} {'peer us':>9} {'median':>6} {'best':>5}")
    short = {"one thread": [], "shared": []}
    for op in both:
        peers = sorted(p for p in times[op] if not p.startswith("capyra") and not p.endswith("_1t"))
        worst = {"one thread": 0.0, "shared": 0.0}
        for peer in peers:
            alone = peer + "_1t" if peer + "_1t" in times[op] else peer
            r1 = med[op]["capyra_1t"] / med[op][alone]
            r2 = med[op]["capyra"] / med[op][peer]
            worst["one thread"] = max(worst["one thread"], r1)
            worst["shared"] = max(worst["shared"], r2)
            print(f"{op:20} {peer:7} {med[op]['capyra_1t']:9.0f} {med[op][alone]:9.0f} {r1:6.2f} "
                  f"{best[op]['capyra_1t'] / best[op][alone]:5.2f}   "
                  f"{med[op]['capyra']:9.0f} {med[op][peer]:9.0f} {r2:6.2f} {best[op]['capyra'] / best[op][peer]:5.2f}")
        for setting, ratio in worst.items():
            if ratio > 1.0:
                short[setting].append(f"{op} {ratio:.2f}")
    for setting, ops in short.items():
        print(f"{setting}: " + (("slower than a peer: " + ", ".join(ops)) if ops else "every operation at most 1.00x its best peer"))
    return 1 if check and any(short.values()) else 0


if __name__ == "__main__":
    args = [a for a in sys.argv[1:] if a != "--check"]
    sys.exit(main(args[0] if args else "/dev/stdin", "--check" in sys.argv[1:]))
