#!/usr/bin/env bash
# Shows what sharing rows with the helper thread gains, on a quiet machine or with one
# core kept busy by another process: each operation's time with its rows shared
# (the default) beside its time on the calling thread alone (CAPYRA_ROW_BAND_PIXELS=0),
# as the ratio shared / alone per operation and their geometric mean. The two settings
# run in turns, several rounds each, so that both see the same machine.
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
filter='^(fill_opaque|blend_over|copy_24_32|copy_32_32|lanczos0.5_4k32|box7x7x11_1080p32)/capyra$'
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
  for mode in shared alone; do
    env_args=()
    [ "$mode" = alone ] && env_args=(CAPYRA_ROW_BAND_PIXELS=0)
    env "${env_args[@]}" "$bench" --benchmark_filter="$filter" --benchmark_repetitions=3 \
      --benchmark_min_time=0.2 --benchmark_format=json > "$out/$mode-$r.json" 2>/dev/null
  done
done
python3 - "$out" "$busy" <<'PY'
import glob, json, math, os, sys
from collections import defaultdict
folder, busy = sys.argv[1], sys.argv[2] == "1"
times = defaultdict(lambda: defaultdict(list))
for path in glob.glob(os.path.join(folder, "*.json")):
    mode = os.path.basename(path).split("-")[0]
    for b in json.load(open(path))["benchmarks"]:
        if b.get("run_type") == "aggregate":
            continue
        times[b.get("run_name", b["name"]).split("/")[0]][mode].append(b["real_time"])
print("one core kept busy by another process" if busy else "quiet machine")
print(f"{'operation':20} {'shared us':>10} {'alone us':>10} {'shared/alone':>13}")
logs = []
for op in sorted(times):
    med = {m: sorted(v)[len(v) // 2] for m, v in times[op].items()}
    ratio = med["shared"] / med["alone"]
    logs.append(math.log(ratio))
    print(f"{op:20} {med['shared']:10.0f} {med['alone']:10.0f} {ratio:13.2f}")
print(f"{'geometric mean':20} {'':10} {'':10} {math.exp(sum(logs) / len(logs)):13.2f}")
PY
