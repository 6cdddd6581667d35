#!/usr/bin/env bash
# Shows what sharing rows with the helper thread gains, on a quiet machine or with one
# core kept busy by another process: each operation's time with its rows shared
# ("<operation>/capyra") beside its time on the calling thread alone
# ("<operation>/capyra_1t"), as the ratio shared / alone per operation and their
# geometric mean. Both settings run in the same benchmark run, interleaved at random,
# several rounds, so that both see the same machine. With --busy it fails (exit 1) when
# the geometric mean is above 1.05 or an operation above 1.20.
#
#   bash bench/row-sharing.sh [build folder] [--busy] [rounds]
set -euo pipefail
build=build
busy=0
rounds=5
for a in "$@"; do
  case "$a" in
    --busy) busy=1 ;;
    [0-9]*) rounds=$a ;;
    *) build=$a ;;
  esac
done
bench="$build/capyra_bench"
[ -x "$bench" ] || { echo "no $bench: build the Release tree first" >&2; exit 1; }
filter='^(fill_opaque|blend_over|copy_24_32|copy_32_32|lanczos0.5_4k32|box7x7x11_1080p32)/capyra(_1t)?$'
out=$(mktemp -d)
busy_pid=
cleanup() {
  [ -n "$busy_pid" ] && kill "$busy_pid" 2>/dev/null || true
  rm -rf "$out"
}
trap cleanup EXIT
if [ "$busy" = 1 ]; then
  ( while :; do :; done ) &
  busy_pid=$!
fi
for r in $(seq "$rounds"); do
  "$bench" --benchmark_filter="$filter" --benchmark_repetitions=3 --benchmark_enable_random_interleaving=true \
    --benchmark_min_time=0.2 --benchmark_format=json > "$out/round-$r.json" 2>/dev/null
done
python3 - "$out" "$busy" <<'PY'
import glob, json, math, os, sys
from collections import defaultdict
folder, busy = sys.argv[1], sys.argv[2] == "1"
times = defaultdict(lambda: defaultdict(list))
for path in glob.glob(os.path.join(folder, "*.json")):
    for b in json.load(open(path))["benchmarks"]:
        if b.get("run_type") == "aggregate":
            continue
        op, impl = b.get("run_name", b["name"]).split("/")
        times[op]["alone" if impl.endswith("_1t") else "shared"].append(b["real_time"])
print("one core kept busy by another process" if busy else "quiet machine")
print(f"{'operation':20} {'shared us':>10} {'alone us':>10} {'shared/alone':>13}")
logs = []
for op in sorted(times):
    med = {m: sorted(v)[len(v) // 2] for m, v in times[op].items()}
    ratio = med["shared"] / med["alone"]
    logs.append(math.log(ratio))
    print(f"{op:20} {med['shared']:10.0f} {med['alone']:10.0f} {ratio:13.2f}")
mean = math.exp(sum(logs) / len(logs))
print(f"{'geometric mean':20} {'':10} {'':10} {mean:13.2f}")
if busy and (mean > 1.05 or max(logs) > math.log(1.20)):
    print("sharing costs more than it may with one core busy (geometric mean at most 1.05, none above 1.20)")
    sys.exit(1)
PY
