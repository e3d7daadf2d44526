#!/usr/bin/env bash
# Times the file manager's copies and moves against cp -a and mv, side by side in one run on the
# same trees: one 1 GiB file and a tree of 10,000 small files. Copies stay on the build's
# volume; moves go to another volume (/dev/shm unless TONDRA_BENCH_OTHER_VOLUME names one), where
# the file manager copies, flushes and only then removes the source. A move on one volume is a
# rename, timed for a tiny and a 1 GiB file. Each case runs three times in alternating order
# (TONDRA_BENCH_REPETITIONS); the medians are printed with their ratio (file manager /
# reference). Times are of whole commands, each tool's start-up included (the file manager's
# loads Qt); the start-up of each is printed too. Everything it makes is removed at the end.
# With TONDRA_BENCH_RATIOS naming a file, each case also appends its row (name, figure,
# baseline, ratio, tab-separated) there.
#
#     bench/paste-vs-cp.sh BUILD_DIR
#
# Build BUILD_DIR without sanitizers (-DCMAKE_BUILD_TYPE=Release -DTONDRA_SANITIZE=OFF) for
# numbers that mean anything.
set -euo pipefail
build=$(cd "${1:?usage: paste-vs-cp.sh BUILD_DIR}" && pwd)
tool=$build/bin/filemanager-tool
[[ -x $tool ]] || { echo "paste-vs-cp: $tool is not built" >&2; exit 1; }
if grep -q '^TONDRA_SANITIZE:BOOL=ON' "$build/CMakeCache.txt" 2>/dev/null; then
    echo "paste-vs-cp: warning: $build is built with sanitizers; its times are not comparable"
fi

other_volume=${TONDRA_BENCH_OTHER_VOLUME:-/dev/shm}
work=$(mktemp -d "$build/paste-vs-cp.XXXXXX")
elsewhere=$(mktemp -d "$other_volume/paste-vs-cp.XXXXXX")
trap 'rm -rf "$work" "$elsewhere"' EXIT
if [[ $(stat -c %d "$work") == $(stat -c %d "$elsewhere") ]]; then
    echo "paste-vs-cp: $other_volume is on the same volume as $build" >&2
    exit 1
fi
repetitions=${TONDRA_BENCH_REPETITIONS:-3}

# The two trees, made once.
echo "making the trees (1 GiB file, 10,000 small files)..."
mkdir "$work/big"
head -c 1G /dev/urandom >"$work/big/data"
python3 - "$work/small" <<'EOF'
import os, sys
root = sys.argv[1]
for folder in range(100):
    path = os.path.join(root, f"folder-{folder:03}")
    os.makedirs(path)
    for item in range(100):
        with open(os.path.join(path, f"file-{item:03}.txt"), "wb") as f:
            f.write(os.urandom(512 + (folder * 100 + item) % 3584))
EOF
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
    # The row for the table of scripts/run-benchmarks.sh.
    if [[ -n ${TONDRA_BENCH_RATIOS:-} ]]; then
        awk -v c="$1" -v o="$2" -v r="$3" -v n="$4" 'BEGIN {
            printf "%s\t%d ms\t%s %d ms\t%.2f\n", c, o, n, r, (r > 0 ? o / r : 0) }' \
            >>"$TONDRA_BENCH_RATIOS"
    fi
}

# copy_case NAME: copies the tree NAME with the file manager and with cp -a, alternately. Each
# copy is removed before the next run flushes it: removing data already on disk is slow here
# (online discard) and would only lengthen the run.
copy_case() {
    local name=$1 ours=() theirs=()
    for ((run = 1; run <= repetitions; run++)); do
        local order=(ours theirs)
        ((run % 2)) || order=(theirs ours)
        for who in "${order[@]}"; do
            if [[ $who == ours ]]; then
                ours+=("$(timed "$tool" copy "$work/$name" "$work/copy")")
                diff -r "$work/$name" "$work/copy" >/dev/null
            else
                theirs+=("$(timed cp -a "$work/$name" "$work/copy")")
            fi
            rm -rf "$work/copy"
        done
    done
    report "copy $name" "$(median "${ours[@]}")" "$(median "${theirs[@]}")" "cp -a" \
        "$ours_startup" "$cp_startup"
}

# move_case NAME: moves a fresh copy of the tree NAME to the other volume, with the file
# manager and with mv, alternately. The fresh copy is not flushed first, for the same reason.
move_case() {
    local name=$1 ours=() theirs=()
    for ((run = 1; run <= repetitions; run++)); do
        local order=(ours theirs)
        ((run % 2)) || order=(theirs ours)
        for who in "${order[@]}"; do
            sync
            cp -a "$work/$name" "$work/moving"
            if [[ $who == ours ]]; then
                ours+=("$(timed_unflushed "$tool" move "$work/moving" "$elsewhere/moved")")
            else
                theirs+=("$(timed_unflushed mv "$work/moving" "$elsewhere/moved")")
            fi
            [[ ! -e $work/moving ]]
            rm -rf "$elsewhere/moved"
        done
    done
    report "move $name to another volume" "$(median "${ours[@]}")" "$(median "${theirs[@]}")" \
        "mv" "$ours_startup" "$cp_startup"
}

# A move on one volume: the 1 GiB file against a tiny one, both with the file manager.
same_volume_move() {
    local large=() tiny=()
    echo tiny >"$work/tiny"
    for ((run = 1; run <= repetitions; run++)); do
        large+=("$(timed "$tool" move "$work/big/data" "$work/big/moved")")
        tiny+=("$(timed "$tool" move "$work/tiny" "$work/tiny-moved")")
        mv "$work/big/moved" "$work/big/data"
        mv "$work/tiny-moved" "$work/tiny"
    done
    report "move 1 GiB file on one volume" "$(median "${large[@]}")" "$(median "${tiny[@]}")" \
        "tiny"
}

# Start-up: a copy of a tiny file.
startup() {
    local ours=() theirs=()
    echo tiny >"$work/tiny"
    for ((run = 1; run <= repetitions; run++)); do
        ours+=("$(timed_unflushed "$tool" copy "$work/tiny" "$work/tiny-copy")")
        rm "$work/tiny-copy"
        theirs+=("$(timed_unflushed cp -a "$work/tiny" "$work/tiny-copy")")
        rm "$work/tiny-copy"
    done
    ours_startup=$(median "${ours[@]}")
    cp_startup=$(median "${theirs[@]}")
    report "start-up (copy of a tiny file)" "$ours_startup" "$cp_startup" "cp -a"
}

echo
printf '%-32s %10s  %-6s %10s\n' "case" "file manager" "" "reference"
startup
copy_case big
copy_case small
move_case big
move_case small
same_volume_move
