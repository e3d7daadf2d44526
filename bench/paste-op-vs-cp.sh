#!/usr/bin/env bash
# Times the agent's paste operations (the clipboard read, alias resolution, conflict check,
# copy or move, comment transfer and refresh requests of a real Paste) against cp -a and mv,
# side by side in one run on the same trees: one 1 GiB file and a tree of 10,000 small files.
# Copies stay on the build's volume; moves (Cut, then Paste) go to another volume. Each case
# runs three times in alternating order (TONDRA_BENCH_REPETITIONS); the medians are printed
# with their ratio (paste / reference), and again without each command's start-up (a paste of a
# tiny file; paste-tool loads Qt and writes the clipboard). paste-vs-cp.sh beside it times the
# file manager alone. Everything it makes is removed at the end; it uses a clipboard and home of
# its own. See against-tools.sh for the settings.
#
#     bench/paste-op-vs-cp.sh BUILD_DIR
#
# Build BUILD_DIR without sanitizers (-DCMAKE_BUILD_TYPE=Release -DTONDRA_SANITIZE=OFF) for
# numbers that mean anything.
set -euo pipefail
script=paste-op-vs-cp
build=$(cd "${1:?usage: paste-op-vs-cp.sh BUILD_DIR}" && pwd)
tool=$build/bin/paste-tool
[[ -x $tool ]] || { echo "$script: paste-tool is not built in $build" >&2; exit 1; }
source "$(dirname "$0")/against-tools.sh"

own_user "$work"
mkdir "$work/into" "$elsewhere/into"

paste_into() { "$tool" copy "$2" "$1"; }

# copy_run WHO NAME: Copy, then Paste into a folder, or cp -a into the same folder.
copy_run() {
    if [[ $1 == ours ]]; then
        elapsed=$(timed "$tool" copy "$work/into" "$work/$2")
        diff -r "$work/$2" "$work/into/$2" >/dev/null
    else
        elapsed=$(timed cp -a "$work/$2" "$work/into/")
    fi
    rm -rf "${work:?}/into/$2"
}

copy_case() {
    alternate copy_run "$1"
    report "paste (copy) $1" "$ours_ms" "$theirs_ms" "cp -a" "$ours_startup" "$cp_startup"
}

# move_run WHO NAME: Cut, then Paste on another volume, or mv to the same folder.
move_run() {
    sync
    mkdir "$work/moving"
    cp -a "$work/$2" "$work/moving/$2"
    if [[ $1 == ours ]]; then
        elapsed=$(timed_unflushed "$tool" move "$elsewhere/into" "$work/moving/$2")
    else
        elapsed=$(timed_unflushed mv "$work/moving/$2" "$elsewhere/into/")
    fi
    [[ ! -e $work/moving/$2 ]]
    rmdir "$work/moving"
    rm -rf "${elsewhere:?}/into/$2"
}

move_case() {
    alternate move_run "$1"
    report "paste (cut) $1 across" "$ours_ms" "$theirs_ms" "mv" "$ours_startup" "$cp_startup"
}

echo
printf '%-32s %10s  %-6s %10s\n' "case" "paste" "" "reference"
measure_startups paste_into
report "start-up (paste of a tiny file)" "$ours_startup" "$cp_startup" "cp -a"
copy_case big
copy_case small
move_case big
move_case small
