#!/usr/bin/env bash
# Runs every benchmark of a build tree (each executable build/bench/*Benchmark), shows their
# own reports, then a table that compares, for each benchmark run at several sizes, the time at
# the largest size with the time at the smallest: a cost that grows linearly with the size
# gives a time ratio close to the size ratio.
set -euo pipefail
build=${1:?usage: run-benchmarks.sh BUILD_DIR}
build=$(cd "$build" && pwd)

results=$(mktemp -d /tmp/tondra-bench-results.XXXXXX)
trap 'rm -rf "$results"' EXIT

found=0
for benchmark in "$build"/bench/*Benchmark; do
    [[ -x "$benchmark" ]] || continue
    found=1
    name=$(basename "$benchmark")
    echo "== $name"
    "$benchmark" --benchmark_format=console \
        --benchmark_out="$results/$name.json" --benchmark_out_format=json
    echo
done
if ((found == 0)); then
    echo "no benchmarks in $build/bench" >&2
    exit 1
fi

python3 - "$results" <<'PYTHON'
import json, pathlib, sys
from collections import defaultdict

UNITS = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}
rows = []
for path in sorted(pathlib.Path(sys.argv[1]).glob("*.json")):
    sizes = defaultdict(dict)
    for run in json.loads(path.read_text())["benchmarks"]:
        if run.get("run_type", "iteration") != "iteration" or run.get("error_occurred"):
            continue
        # "Name/1000/real_time": the one number among the parts is the size.
        parts = run["run_name"].split("/")
        numbers = [part for part in parts if part.isdigit()]
        if len(numbers) != 1:
            continue
        size = numbers[0]
        base = "/".join(part for part in parts if part != size)
        micros = run["real_time"] * UNITS[run["time_unit"]]
        sizes[base][int(size)] = micros
    for base, times in sizes.items():
        if len(times) < 2:
            continue
        small, large = min(times), max(times)
        rows.append((f"{path.stem}/{base}", small, large, times[small], times[large]))

print(f"{'benchmark':<48} {'sizes':>14} {'time ratio':>11} {'size ratio':>11} "
      f"{'us/item':>17}  verdict")
for name, small, large, t_small, t_large in rows:
    ratio, size_ratio = t_large / t_small, large / small
    verdict = "linear" if ratio <= size_ratio * 1.3 else "GROWS FASTER THAN LINEAR"
    per_item = f"{t_small / small:.2f} -> {t_large / large:.2f}"
    print(f"{name:<48} {f'{small}->{large}':>14} {ratio:>11.2f} {size_ratio:>11.0f} "
          f"{per_item:>17}  {verdict}")
PYTHON

echo
echo "== File manager copies and moves against cp -a and mv"
"$(cd "$(dirname "$0")/.." && pwd)/bench/paste-vs-cp.sh" "$build"
