#!/usr/bin/env bash
# Times the file manager's copies and moves against cp -a and mv, side by side in one run on the
# same trees: one 1 GiB file and a tree of 10,000 small files. Copies stay on the build's
# volume; moves go to another volume, where the file manager copies, flushes and only then
# removes the source. A move on one volume is a rename, timed for a tiny and a 1 GiB file. Each
# case runs three times in alternating order (TONDRA_BENCH_REPETITIONS); the medians are
# printed with their ratio (file manager / reference). Times are of whole commands, each tool's
# start-up included (the file manager's loads Qt); the ratio without the start-ups is printed
# too. Everything it makes is removed at the end. See against-tools.sh for the settings.
#
#     bench/paste-vs-cp.sh BUILD_DIR
#
# Build BUILD_DIR without sanitizers (-DCMAKE_BUILD_TYPE=Release -DTONDRA_SANITIZE=OFF) for
# numbers that mean anything.
set -euo pipefail
script=paste-vs-cp
build=$(cd "${1:?usage: paste-vs-cp.sh BUILD_DIR}" && pwd)
tool=$build/bin/filemanager-tool
[[ -x $tool ]] || { echo "$script: $tool is not built" >&2; exit 1; }
source "$(dirname "$0")/against-tools.sh"

copy_into() { "$tool" copy "$1" "$2/$(basename "$1")"; }

# copy_run WHO NAME: copies the tree NAME with the file manager or with cp -a. The copy is
# removed before the next run flushes it: removing data already on disk is slow here (online
# discard) and would only lengthen the run.
copy_run() {
    if [[ $1 == ours ]]; then
        elapsed=$(timed "$tool" copy "$work/$2" "$work/copy")
        diff -r "$work/$2" "$work/copy" >/dev/null
    else
        elapsed=$(timed cp -a "$work/$2" "$work/copy")
    fi
    rm -rf "$work/copy"
}

copy_case() {
    alternate copy_run "$1"
    report "copy $1" "$ours_ms" "$theirs_ms" "cp -a" "$ours_startup" "$cp_startup"
}

# move_run WHO NAME: moves a fresh copy of the tree NAME to the other volume, with the file
# manager or with mv. The fresh copy is not flushed first, for the same reason.
move_run() {
    sync
    cp -a "$work/$2" "$work/moving"
    if [[ $1 == ours ]]; then
        elapsed=$(timed_unflushed "$tool" move "$work/moving" "$elsewhere/moved")
    else
        elapsed=$(timed_unflushed mv "$work/moving" "$elsewhere/moved")
    fi
    [[ ! -e $work/moving ]]
    rm -rf "$elsewhere/moved"
}

move_case() {
    alternate move_run "$1"
    report "move $1 to another volume" "$ours_ms" "$theirs_ms" "mv" "$ours_startup" "$cp_startup"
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

echo
printf '%-32s %10s  %-6s %10s\n' "case" "file manager" "" "reference"
measure_startups copy_into
report "start-up (copy of a tiny file)" "$ours_startup" "$cp_startup" "cp -a"
copy_case big
copy_case small
move_case big
move_case small
same_volume_move
