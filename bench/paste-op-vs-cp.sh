#!/usr/bin/env bash
# Times the agent's paste operations (the clipboard read, alias resolution, conflict check,
# copy or move, comment transfer and refresh requests of a real Paste) against cp -a and mv,
# side by side in one run on the same trees: one 1 GiB file and a tree of 10,000 small files.
# Copies stay on the build's volume; moves (Cut, then Paste) go to another volume (/dev/shm
# unless TONDRA_BENCH_OTHER_VOLUME names one). Each case runs TONDRA_BENCH_REPETITIONS times
# (3) in alternating order; the medians are printed with their ratio (paste / reference), and
# again without each command's start-up (a paste of a tiny file; paste-tool loads Qt and
# writes the clipboard). paste-vs-cp.sh beside it times the file manager alone. Everything it
# makes is removed at the end; it uses a clipboard and home of its own.
#
#     bench/paste-op-vs-cp.sh BUILD_DIR
#
# Build BUILD_DIR without sanitizers (-DCMAKE_BUILD_TYPE=Release -DTONDRA_SANITIZE=OFF) for
# numbers that mean anything.
set -euo pipefail
build=$(cd "${1:?usage: paste-op-vs-cp.sh BUILD_DIR}" && pwd)
tool=$build/bench/paste-tool
[[ -x $tool ]] || tool=$build/bin/paste-tool
[[ -x $tool ]] || { echo "paste-op-vs-cp: paste-tool is not built in $build" >&2; exit 1; }
if grep -q '^TONDRA_SANITIZE:BOOL=ON' "$build/CMakeCache.txt" 2>/dev/null; then
    echo "paste-op-vs-cp: warning: $build is built with sanitizers; its times are not comparable"
fi

other_volume=${TONDRA_BENCH_OTHER_VOLUME:-/dev/shm}
work=$(mktemp -d "$build/paste-op-vs-cp.XXXXXX")
elsewhere=$(mktemp -d "$other_volume/paste-op-vs-cp.XXXXXX")
trap 'rm -rf "$work" "$elsewhere"' EXIT
if [[ $(stat -c %d "$work") == $(stat -c %d "$elsewhere") ]]; then
    echo "paste-op-vs-cp: $other_volume is on the same volume as $build" >&2
    exit 1
fi
repetitions=${TONDRA_BENCH_REPETITIONS:-3}
# A user of its own: the clipboard lives in the runtime folder, the log goes nowhere visible.
mkdir -p "$work/home" "$work/runtime" "$work/into" "$elsewhere/into"
chmod 700 "$work/runtime"
export HOME=$work/home XDG_RUNTIME_DIR=$work/runtime TONDRA_LOG_FILE=$work/log
export QT_QPA_PLATFORM=offscreen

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
report() {
    awk -v c="$1" -v o="$2" -v r="$3" -v n="$4" -v so="${5:-0}" -v sr="${6:-0}" 'BEGIN {
        line = sprintf("%-32s %7d ms  %-6s %7d ms  ratio %.2f", c, o, n, r, (r > 0 ? o / r : 0))
        if (so + sr > 0 && r - sr > 0)
            line = line sprintf("  without start-up %.2f", (o - so) / (r - sr))
        print line }'
}

# copy_case NAME: Copy, then Paste into a folder, against cp -a into the same folder.
copy_case() {
    local name=$1 ours=() theirs=()
    for ((run = 1; run <= repetitions; run++)); do
        local order=(ours theirs)
        ((run % 2)) || order=(theirs ours)
        for who in "${order[@]}"; do
            if [[ $who == ours ]]; then
                ours+=("$(timed "$tool" copy "$work/into" "$work/$name")")
                diff -r "$work/$name" "$work/into/$name" >/dev/null
            else
                theirs+=("$(timed cp -a "$work/$name" "$work/into/")")
            fi
            rm -rf "${work:?}/into/$name"
        done
    done
    report "paste (copy) $name" "$(median "${ours[@]}")" "$(median "${theirs[@]}")" "cp -a" \
        "$ours_startup" "$cp_startup"
}

# move_case NAME: Cut, then Paste on another volume, against mv to the same folder.
move_case() {
    local name=$1 ours=() theirs=()
    for ((run = 1; run <= repetitions; run++)); do
        local order=(ours theirs)
        ((run % 2)) || order=(theirs ours)
        for who in "${order[@]}"; do
            sync
            mkdir "$work/moving"
            cp -a "$work/$name" "$work/moving/$name"
            if [[ $who == ours ]]; then
                ours+=("$(timed_unflushed "$tool" move "$elsewhere/into" "$work/moving/$name")")
            else
                theirs+=("$(timed_unflushed mv "$work/moving/$name" "$elsewhere/into/")")
            fi
            [[ ! -e $work/moving/$name ]]
            rmdir "$work/moving"
            rm -rf "${elsewhere:?}/into/$name"
        done
    done
    report "paste (cut) $name across" "$(median "${ours[@]}")" "$(median "${theirs[@]}")" \
        "mv" "$ours_startup" "$cp_startup"
}

startup() {
    local ours=() theirs=()
    echo tiny >"$work/tiny"
    for ((run = 1; run <= repetitions; run++)); do
        ours+=("$(timed_unflushed "$tool" copy "$work/into" "$work/tiny")")
        rm "$work/into/tiny"
        theirs+=("$(timed_unflushed cp -a "$work/tiny" "$work/into/")")
        rm "$work/into/tiny"
    done
    ours_startup=$(median "${ours[@]}")
    cp_startup=$(median "${theirs[@]}")
    report "start-up (paste of a tiny file)" "$ours_startup" "$cp_startup" "cp -a"
}

echo
printf '%-32s %10s  %-6s %10s\n' "case" "paste" "" "reference"
startup
copy_case big
copy_case small
move_case big
move_case small
