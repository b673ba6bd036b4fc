#!/bin/bash
# Paired, interleaved runs of one Google Benchmark program from two builds, both pinned to one core:
# baseline, candidate, baseline, ... and per pair the ratio candidate / baseline of each row's
# cpu_share counter (cpu_time where a row has none) and of worst_block_share where there is one; prints every pair and the median ratio per row, with the load average.
# Usage: tools/compare/paired_bench.sh BASE_BIN CANDIDATE_BIN FILTER [PAIRS] [CORE]
set -u
base=$1
cand=$2
filter=$3
pairs=${4:-5}
core=${5:-3}
tmp=$(mktemp -d)
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
for i in $(seq 1 "$pairs"); do
    for side in base cand; do
        bin=$base
        [ "$side" = cand ] && bin=$cand
        taskset -c "$core" "$bin" --benchmark_filter="$filter" --benchmark_format=json 2> /dev/null > "$tmp/$side.$i.json"
    done
done
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
python3 - "$tmp" "$pairs" <<'PY'
import json, statistics, sys
tmp, pairs = sys.argv[1], int(sys.argv[2])
def rows(path):
    return {b["name"]: b for b in json.load(open(path))["benchmarks"]}
ratios = {}
for i in range(1, pairs + 1):
    b, c = rows(f"{tmp}/base.{i}.json"), rows(f"{tmp}/cand.{i}.json")
    for name in b:
        if name in c:
            ratios.setdefault(name, []).append((b[name], c[name]))
for name, values in ratios.items():
    print(name)
    for counter in ("cpu_share", "worst_block_share"):
        if counter not in values[0][0]:
            if counter == "cpu_share":
                counter = "cpu_time"
            else:
                continue
        for base, cand in values:
            print(f"    {counter} base {base[counter]:.6f}  cand {cand[counter]:.6f}  ratio {cand[counter] / base[counter]:.3f}")
        print(f"    {counter} median ratio {statistics.median(c[counter] / b[counter] for b, c in values):.3f}")
PY
rm -rf "$tmp"
