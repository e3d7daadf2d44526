# Sourced by the scripts that time our operations against cp -a and mv: checks the build, makes
# a work folder on the build's volume and one on another volume (/dev/shm unless
# TONDRA_BENCH_OTHER_VOLUME names one), both removed at exit, the two trees of the comparison
# (one 1 GiB file and 10,000 small files), and the timing and reporting helpers.
#
# The sourcing script sets `script` (its name for messages) and `build` first. With
# TONDRA_BENCH_RATIOS naming a file, each report also appends its rows (measure, figure,
# baseline, ratio; tab-separated) there, for the table of scripts/run-benchmarks.sh.

if grep -q '^TONDRA_SANITIZE:BOOL=ON' "$build/CMakeCache.txt" 2>/dev/null; then
    echo "$script: warning: $build is built with sanitizers; its times are not comparable"
fi

other_volume=${TONDRA_BENCH_OTHER_VOLUME:-/dev/shm}
work=$(mktemp -d "$build/$script.XXXXXX")
elsewhere=$(mktemp -d "$other_volume/$script.XXXXXX")
trap 'rm -rf "$work" "$elsewhere"' EXIT
if [[ $(stat -c %d "$work") == $(stat -c %d "$elsewhere") ]]; then
    echo "$script: $other_volume is on the same volume as $build" >&2
    exit 1
fi
repetitions=${TONDRA_BENCH_REPETITIONS:-3}

echo "making the trees (1 GiB file, 10,000 small files)..."
mkdir "$work/big"
head -c 1G /dev/urandom >"$work/big/data"
python3 - "$work/small" <<'PY'
import os, sys
root = sys.argv[1]
for folder in range(100):
    path = os.path.join(root, f"folder-{folder:03}")
    os.makedirs(path)
    for item in range(100):
        with open(os.path.join(path, f"file-{item:03}.txt"), "wb") as f:
            f.write(os.urandom(512 + (folder * 100 + item) % 3584))
PY
sync

milliseconds() {
    local now=${EPOCHREALTIME/[.,]/}
    echo $((now / 1000))
}

# timed COMMAND...: runs the command after flushing earlier writes, prints its milliseconds.
timed() {
    sync
    timed_unflushed "$@"
}

timed_unflushed() {
    local start end
    start=$(milliseconds)
    "$@" >/dev/null
    end=$(milliseconds)
    echo $((end - start))
}

median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# report CASE OURS_MS REFERENCE_MS REFERENCE_NAME [OURS_STARTUP REFERENCE_STARTUP]: the ratio
# of the whole commands, and the ratio once each command's start-up is taken off.
report() {
    awk -v c="$1" -v o="$2" -v r="$3" -v n="$4" -v so="${5:-0}" -v sr="${6:-0}" 'BEGIN {
        line = sprintf("%-32s %7d ms  %-6s %7d ms  ratio %.2f", c, o, n, r, (r > 0 ? o / r : 0))
        if (so + sr > 0 && r - sr > 0)
            line = line sprintf("  without start-up %.2f", (o - so) / (r - sr))
        print line }'
    [[ -n ${TONDRA_BENCH_RATIOS:-} ]] || return 0
    awk -v c="$1" -v o="$2" -v r="$3" -v n="$4" -v so="${5:-0}" -v sr="${6:-0}" 'BEGIN {
        printf "%s\t%d ms\t%s %d ms\t%.2f\n", c, o, n, r, (r > 0 ? o / r : 0)
        if (so + sr > 0 && r - sr > 0)
            printf "%s, start-ups taken off\t%d ms\t%s %d ms\t%.2f\n", c, o - so, n, r - sr,
                (o - so) / (r - sr) }' >>"$TONDRA_BENCH_RATIOS"
}

# measure_startups COMMAND...: copies a tiny file into a folder with COMMAND SOURCE FOLDER and
# with cp -a, alternately; sets ours_startup and cp_startup to the medians of their times.
measure_startups() {
    local ours=() theirs=()
    echo tiny >"$work/tiny"
    mkdir -p "$work/startup"
    for ((run = 1; run <= repetitions; run++)); do
        ours+=("$(timed_unflushed "$@" "$work/tiny" "$work/startup")")
        rm "$work/startup/tiny"
        theirs+=("$(timed_unflushed cp -a "$work/tiny" "$work/startup/")")
        rm "$work/startup/tiny"
    done
    ours_startup=$(median "${ours[@]}")
    cp_startup=$(median "${theirs[@]}")
}

# alternate RUN ARG...: runs `RUN ours ARG...` and `RUN theirs ARG...` `repetitions` times each,
# in alternating order so that neither always meets the machine as the other left it; each run
# leaves its milliseconds in `elapsed`. Sets ours_ms and theirs_ms to the medians.
alternate() {
    local run who ours=() theirs=()
    for ((run = 1; run <= repetitions; run++)); do
        local order=(ours theirs)
        ((run % 2)) || order=(theirs ours)
        for who in "${order[@]}"; do
            "$1" "$who" "${@:2}"
            if [[ $who == ours ]]; then ours+=("$elapsed"); else theirs+=("$elapsed"); fi
        done
    done
    ours_ms=$(median "${ours[@]}")
    theirs_ms=$(median "${theirs[@]}")
}
