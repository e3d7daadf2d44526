# Sourced by the scripts that time commands side by side: the programs they need, a session
# bus, milliseconds, medians, runs in alternating order and the report of a ratio. With TONDRA_BENCH_RATIOS naming a file, each
# report also appends its rows (measure, figure, baseline, ratio; tab-separated) there, for the
# table of scripts/run-benchmarks.sh. TONDRA_BENCH_REPETITIONS sets the runs of each case (3).

repetitions=${TONDRA_BENCH_REPETITIONS:-3}

# require_built SCRIPT PROGRAM...: ends the run, saying which, unless every program is built.
require_built() {
    local script=$1 program
    shift
    for program in "$@"; do
        [[ -x $program ]] || { echo "$script: $program is not built" >&2; exit 1; }
    done
}

# with_session_bus SCRIPT ARGUMENT...: runs the calling script again in a session bus of its
# own when none runs (the agent and the Finder stand-in talk over it), with its arguments.
with_session_bus() {
    local script=$1
    shift
    if dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
        org.freedesktop.DBus.GetId >/dev/null 2>&1; then
        return 0
    fi
    [[ -z ${TONDRA_BENCH_OWN_BUS:-} ]] || { echo "$script: no session bus" >&2; exit 1; }
    TONDRA_BENCH_OWN_BUS=1 exec dbus-run-session -- "$0" "$@"
}

# own_user WORK: a user of its own in WORK, for the processes the run starts: a home, a
# runtime folder (the clipboard lives there), a log that goes nowhere visible, windows drawn
# off screen.
own_user() {
    mkdir -p "$1/home" "$1/runtime"
    chmod 700 "$1/runtime"
    export HOME=$1/home XDG_RUNTIME_DIR=$1/runtime TONDRA_LOG_FILE=$1/log
    export QT_QPA_PLATFORM=offscreen
}

# make_files FOLDER COUNT: makes the folder with COUNT files of 512 random bytes,
# file-00000.txt onwards.
make_files() {
    echo "making $2 files..."
    mkdir -p "$1"
    python3 - "$1" "$2" <<'PY'
import os, sys
for item in range(int(sys.argv[2])):
    with open(os.path.join(sys.argv[1], f"file-{item:05}.txt"), "wb") as f:
        f.write(os.urandom(512))
PY
}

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
