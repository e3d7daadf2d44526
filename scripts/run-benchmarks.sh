#!/usr/bin/env bash
# Runs every benchmark of a build tree (each executable build/bench/*Benchmark), shows their
# own reports, then a table that compares, for each benchmark run at several sizes, the time at
# the largest size with the time at the size below it: a cost that grows linearly with the size
# gives a time ratio close to the size ratio. Then the file manager and the agent's paste
# operations against cp -a and mv, and the agent's cold start against the plug-in's deadline
# for a launched agent, and a paste into a folder shown in a window against the same paste
# without, the contextual click and Cut and Copy on 10,000 files against stat of the same files,
# and what Tondra's extension adds to a right-click in each GTK file manager. It
# ends with one table of every ratio measured in this run, each figure beside its baseline
# (Markdown, as docs/benchmarks.md has it).
# Benchmarks of fixed size compared with a named baseline are listed in BASELINES below.
set -euo pipefail
build=${1:?usage: run-benchmarks.sh BUILD_DIR}
build=$(cd "$build" && pwd)
bench=$(cd "$(dirname "$0")/../bench" && pwd)

# The agent's start is measured on the session bus.
if ! dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
    org.freedesktop.DBus.GetId >/dev/null 2>&1; then
    [[ -z ${TONDRA_BENCH_OWN_BUS:-} ]] || { echo "no session bus" >&2; exit 1; }
    TONDRA_BENCH_OWN_BUS=1 exec dbus-run-session -- "$0" "$@"
fi

results=$(mktemp -d /tmp/tondra-bench-results.XXXXXX)
trap 'rm -rf "$results"' EXIT
export TONDRA_BENCH_RATIOS=$results/ratios.tsv
: >"$TONDRA_BENCH_RATIOS"

found=0
for benchmark in "$build"/bench/*Benchmark; do
    [[ -x "$benchmark" ]] || continue
    found=1
    name=$(basename "$benchmark")
    echo "== $name"
    # A benchmark that fails (a sanitizer's leak report at exit, say) is reported; the others
    # and the table still run.
    # Medians of a few repetitions: a loaded machine slows single runs unevenly.
    "$benchmark" --benchmark_format=console \
        --benchmark_repetitions="${TONDRA_BENCH_REPETITIONS:-3}" \
        --benchmark_report_aggregates_only=true \
        --benchmark_out="$results/$name.json" --benchmark_out_format=json ||
        echo "$name ended with status $?"
    echo
done
if ((found == 0)); then
    echo "no benchmarks in $build/bench" >&2
    exit 1
fi

python3 - "$results" "$TONDRA_BENCH_RATIOS" <<'PYTHON'
import json, pathlib, sys
from collections import defaultdict

UNITS = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}
# Fixed-size benchmarks and what each is measured against: another benchmark of the same run
# (its name) or a fixed figure in microseconds.
BASELINES = {
    "AgentStartBenchmark/BM_AgentLaunchToFirstMessage": [
        ("the plug-in's 10 s deadline for a launched agent", 10e6),
        ("a bare Qt program's start and end", "AgentStartBenchmark/BM_ProgramStartAndEnd/BareQtProgram"),
    ],
}

def fixed_name(path, run_name):
    return "/".join([path.stem] + [part for part in run_name.split("/")
                                   if not part.startswith(("iterations:", "manual_time",
                                                           "real_time", "min_time:"))])

def shown(micros):
    return f"{micros / 1e3:.0f} ms" if micros >= 1e4 else f"{micros:.1f} us"

rows = []
fixed = {}
for path in sorted(pathlib.Path(sys.argv[1]).glob("*.json")):
    sizes = defaultdict(dict)
    for run in json.loads(path.read_text())["benchmarks"]:
        if run.get("error_occurred"):
            continue
        if run.get("run_type") == "aggregate" and run.get("aggregate_name") != "median":
            continue
        fixed[fixed_name(path, run["run_name"])] = run["real_time"] * UNITS[run["time_unit"]]
        # "Name/1000/real_time": the one number among the parts is the size.
        parts = run["run_name"].split("/")
        numbers = [part for part in parts if part.isdigit()]
        if len(numbers) != 1:
            continue
        size = numbers[0]
        base = "/".join(part for part in parts if part != size)
        unit = UNITS[run["time_unit"]]
        sizes[base][int(size)] = (run["real_time"] * unit, run["cpu_time"] * unit)
    for base, times in sizes.items():
        if len(times) < 2:
            continue
        # The two largest sizes: at the smallest (one item, say) a fixed cost hides the cost
        # per item.
        small, large = sorted(times)[-2:]
        rows.append((f"{path.stem}/{base}", small, large, times[small], times[large]))

print(f"{'benchmark':<48} {'sizes':>14} {'time ratio':>11} {'size ratio':>11} "
      f"{'us/item':>17}  verdict")
for name, small, large, (t_small, cpu_small), (t_large, cpu_large) in rows:
    ratio, size_ratio = t_large / t_small, large / small
    verdict = "linear" if ratio <= size_ratio * 1.3 else "GROWS FASTER THAN LINEAR"
    per_item = f"{t_small / small:.2f} -> {t_large / large:.2f}"
    print(f"{name:<48} {f'{small}->{large}':>14} {ratio:>11.2f} {size_ratio:>11.0f} "
          f"{per_item:>17}  {verdict}")
    # The processor time beside the wall time: it hardly moves with the machine's load.
    with open(sys.argv[2], "a") as table:
        for kind, at_small, at_large in (("time", t_small, t_large), ("CPU time", cpu_small, cpu_large)):
            table.write(f"{name}: {kind} per item at {large:,}\t{at_large / large:.3f} us\t"
                        f"{at_small / small:.3f} us at {small:,}\t"
                        f"{(at_large / large) / (at_small / small):.2f}\n")
with open(sys.argv[2], "a") as table:
    for name, baselines in BASELINES.items():
        if name not in fixed:
            continue
        for title, baseline in baselines:
            micros = fixed.get(baseline) if isinstance(baseline, str) else baseline
            if micros:
                table.write(f"{name}\t{shown(fixed[name])}\t{title}: {shown(micros)}\t"
                            f"{fixed[name] / micros:.2f}\n")
PYTHON

echo
echo "== File manager copies and moves against cp -a and mv"
"$bench/paste-vs-cp.sh" "$build" || echo "paste-vs-cp ended with status $?"

echo
echo "== The agent's Paste against cp -a, and Cut then Paste across volumes against mv"
"$bench/paste-op-vs-cp.sh" "$build" || echo "paste-op-vs-cp ended with status $?"

echo
echo "== The agent's Paste of 1,000 and 10,000 separate items against cp -a, gio copy -p and mv"
TONDRA_BENCH_SYSCALLS=1 "$bench/paste-items-vs-cp.sh" "$build" ||
    echo "paste-items-vs-cp ended with status $?"

echo
echo "== The agent's Paste into a folder shown in a Finder window against the same paste without"
"$bench/paste-into-window.sh" "$build" || echo "paste-into-window ended with status $?"

echo
echo "== The contextual menu, Cut and Copy on many files against stat of the same files"
"$bench/menu-vs-stat.sh" "$build" || echo "menu-vs-stat ended with status $?"

echo
echo "== What Tondra's extension adds to a right-click on one file in the GTK file managers"
/usr/bin/python3 "$bench/gtk_menu_click.py" "$build" || echo "gtk_menu_click ended with status $?"

echo
echo "== A right-click on one file in Dolphin with Tondra's plug-in against the same click without"
"$bench/dolphin-menu-latency.sh" "$build" || echo "dolphin-menu-latency ended with status $?"

echo
echo "== Ratios measured side by side in this run ($(date -u +%Y-%m-%d), $(nproc) CPUs)"
echo
python3 - "$TONDRA_BENCH_RATIOS" <<'PYTHON'
import sys
rows = [line.rstrip("\n").split("\t") for line in open(sys.argv[1]) if line.strip()]
header = ("measure", "figure", "baseline", "ratio")
widths = [max(len(row[i]) for row in rows + [header]) for i in range(4)]
def line(cells):
    return "| " + " | ".join(cell.ljust(width) if i < 3 else cell.rjust(width)
                             for i, (cell, width) in enumerate(zip(cells, widths))) + " |"
print(line(header))
print("|" + "|".join("-" * (width + 2) for width in widths[:3]) + "|" + "-" * (widths[3] + 1) + ":|")
for row in rows:
    print(line(row))
PYTHON
