#!/usr/bin/env bash
# What Tondra's plug-in adds to a right-click on one file in Dolphin: the file-item actions of
# the context menu made through KIO's own code (kio-menu-probe, a new KFileItemActions per
# click as Dolphin makes it), with the plug-in on the Qt plug-in path and without it, side by
# side, in alternating runs; and `finder menu --json` alone, the process the plug-in waits for.
# Each figure is the median of TONDRA_BENCH_CLICKS clicks (20) in one process, and of
# TONDRA_BENCH_REPETITIONS such runs (3).
set -euo pipefail
build=${1:?usage: dolphin-menu-latency.sh BUILD_DIR}
build=$(cd "$build" && pwd)
source "$(dirname "$0")/timing.sh"

probe=$build/hosts/dolphin/probe/kio-menu-probe
if [[ ! -x $probe ]]; then
    echo "dolphin-menu-latency: the Dolphin plug-in is not built (no KF5 KIO); nothing to time"
    exit 0
fi
clicks=${TONDRA_BENCH_CLICKS:-20}

scratch=$(mktemp -d /tmp/tondra-bench-dolphin.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/home/Desktop" "$scratch/runtime" "$scratch/no-plugins"
chmod 700 "$scratch/runtime"
file=$scratch/home/Report.txt
echo report >"$file"
export HOME=$scratch/home XDG_RUNTIME_DIR=$scratch/runtime QT_QPA_PLATFORM=offscreen
export TONDRA_FINDER=$build/bin/finder

# One run: the median milliseconds of a click, in `elapsed` (hundredths kept as a decimal).
click_with() {
    local plugins=$build/hosts/dolphin/plugins
    [[ $1 == ours ]] || plugins=$scratch/no-plugins
    elapsed=$(QT_PLUGIN_PATH=$plugins "$probe" --window "$HOME" --time "$clicks" "$file")
}
alternate click_with
with_ms=$ours_ms
without_ms=$theirs_ms

finder_runs=()
for ((run = 1; run <= clicks; run++)); do
    finder_runs+=("$(timed_unflushed "$TONDRA_FINDER" --window "$HOME" menu --json -- "$file")")
done
finder_ms=$(median "${finder_runs[@]}")

awk -v w="$with_ms" -v o="$without_ms" -v f="$finder_ms" 'BEGIN {
    printf "Dolphin right-click, one file: with the plug-in %.2f ms, without %.2f ms, added %.2f ms\n", w, o, w - o
    printf "finder menu --json alone (the process the plug-in waits for): %d ms\n", f }'
if [[ -n ${TONDRA_BENCH_RATIOS:-} ]]; then
    awk -v w="$with_ms" -v o="$without_ms" 'BEGIN {
        printf "Dolphin right-click on one file, with the plug-in\t%.1f ms\twithout it %.1f ms\t%.2f\n",
            w, o, (o > 0 ? w / o : 0) }' >>"$TONDRA_BENCH_RATIOS"
fi
