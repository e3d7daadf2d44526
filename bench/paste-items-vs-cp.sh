#!/usr/bin/env bash
# Times the agent's Paste of many separate items (each a small file of its own on the
# clipboard, pasted into one folder) against cp -a and gio copy -p of the same files, and Cut
# then Paste of them to another volume against mv, side by side in one run, at 1,000 and 10,000
# items. Unlike paste-op-vs-cp.sh, which pastes one folder holding 10,000 files, every item here
# goes through the paste's whole path of its own: alias resolution, the conflict check, the copy
# or move, the refresh request. What is timed is the Paste alone, as a user meets it: the items
# are put on the clipboard before (paste-tool put), as Copy or Cut left them. Each case runs
# three times in alternating order (TONDRA_BENCH_REPETITIONS); the medians are printed with
# their ratios (paste / reference). TONDRA_BENCH_ITEM_CASES picks cases ("copy-1000 copy-10000
# move-10000", the default). With TONDRA_BENCH_SYSCALLS=1 it also counts the system calls of the
# paste of 1,000 empty files per item (strace -f), by kind, all of them and without those of
# the Apple Event Manager's look-ups of the Finder among the running processes (what it reads
# under /proc/PID). Everything it makes is removed at the end; it uses a clipboard and home of
# its own.
#
#     bench/paste-items-vs-cp.sh BUILD_DIR
#
# Build BUILD_DIR without sanitizers (-DCMAKE_BUILD_TYPE=Release -DTONDRA_SANITIZE=OFF) for
# numbers that mean anything.
set -euo pipefail
script=paste-items-vs-cp
build=$(cd "${1:?usage: paste-items-vs-cp.sh BUILD_DIR}" && pwd)
tool=$build/bin/paste-tool
[[ -x $tool ]] || { echo "$script: paste-tool is not built in $build" >&2; exit 1; }
command -v gio >/dev/null || { echo "$script: gio is not installed" >&2; exit 1; }

source "$(dirname "$0")/work-folders.sh"

own_user "$work"
mkdir "$work/into" "$elsewhere/into"

# make_items FOLDER COUNT [EMPTY]: COUNT small files (512 bytes to 4 KiB; empty with EMPTY).
make_items() {
    python3 - "$@" <<'PY'
import os, sys
folder, count, empty = sys.argv[1], int(sys.argv[2]), len(sys.argv) > 3
os.makedirs(folder)
for item in range(count):
    with open(os.path.join(folder, f"item-{item:05}.txt"), "wb") as f:
        f.write(b"" if empty else os.urandom(512 + item % 3584))
PY
}

echo "making the items (1,000 and 10,000 small files)..."
for count in 1000 10000; do make_items "$work/items-$count" "$count"; done
sync

# copy_run WHO COUNT: every file of items-COUNT, as separate items, into one folder.
copy_run() {
    local sources=("$work/items-$2"/*)
    case $1 in
        ours)
            "$tool" put copy "${sources[@]}"
            elapsed=$(timed "$tool" paste copy "$work/into")
            ;;
        theirs) elapsed=$(timed cp -a "${sources[@]}" "$work/into/") ;;
        gio) elapsed=$(timed gio copy -p "${sources[@]}" "$work/into/") ;;
    esac
    [[ $(find "$work/into" -type f | wc -l) == "$2" ]]
    rm -rf "${work:?}/into"
    mkdir "$work/into"
}

# The three side by side: ours against cp -a, then gio against cp -a, with cp -a run in both
# rounds and its median taken over all of its runs.
copy_case() {
    local run who mine=() cps=() gios=()
    for ((run = 1; run <= repetitions; run++)); do
        local order=(ours theirs gio)
        ((run % 2)) || order=(gio theirs ours)
        for who in "${order[@]}"; do
            copy_run "$who" "$1"
            case $who in
                ours) mine+=("$elapsed") ;;
                theirs) cps+=("$elapsed") ;;
                gio) gios+=("$elapsed") ;;
            esac
        done
    done
    local count
    count=$(printf "%'d" "$1")
    report "paste (copy) of $count items" "$(median "${mine[@]}")" "$(median "${cps[@]}")" "cp -a"
    report "paste (copy) of $count items" "$(median "${mine[@]}")" "$(median "${gios[@]}")" \
        "gio copy -p"
    report "gio copy -p of $count items" "$(median "${gios[@]}")" "$(median "${cps[@]}")" "cp -a"
}

# move_run WHO COUNT: Cut, then Paste of every file of items-COUNT on another volume, or mv.
move_run() {
    sync
    cp -a "$work/items-$2" "$work/moving"
    local sources=("$work/moving"/*)
    if [[ $1 == ours ]]; then
        "$tool" put move "${sources[@]}"
        elapsed=$(timed_unflushed "$tool" paste move "$elsewhere/into")
    else
        elapsed=$(timed_unflushed mv "${sources[@]}" "$elsewhere/into/")
    fi
    [[ -z $(ls -A "$work/moving") ]]
    [[ $(find "$elsewhere/into" -type f | wc -l) == "$2" ]]
    rmdir "$work/moving"
    rm -rf "${elsewhere:?}/into"
    mkdir "$elsewhere/into"
}

move_case() {
    alternate move_run "$1"
    report "paste (cut) of $(printf "%'d" "$1") items across" "$ours_ms" "$theirs_ms" "mv"
}

# The system calls of the paste of 1,000 empty files, per item, the start-up left in.
count_syscalls() {
    command -v strace >/dev/null || { echo "$script: strace is not installed" >&2; return 1; }
    make_items "$work/empty" 1000 empty
    "$tool" put copy "$work/empty"/*
    strace -f -o "$work/strace" "$tool" paste copy "$work/into" >/dev/null
    echo
    echo "system calls of the paste of 1,000 empty files, per item:"
    python3 - "$work/strace" 1000 <<'PY'
import collections, re, sys
items = int(sys.argv[2])
every, own = collections.Counter(), collections.Counter()
scanned = set()  # descriptors open on /proc itself or on another process's entries
scanning = False  # from the listing of /proc to the first call of the paste's own after it
for line in open(sys.argv[1]):
    call = re.match(r"^(\d+)\s+(\w+)\((.*)", line)
    if not call:
        continue
    caller, name, arguments = call.groups()
    every[name] += 1
    first = arguments.split(",")[0].split(")")[0]
    other = re.search(r'"/proc(/(\d+)[^"]*)?"', arguments)
    if other and (other.group(2) != caller or scanning):
        if name == "openat" and (opened := re.search(r"= (\d+)\s*$", line)):
            scanned.add(opened.group(1))
        scanning = scanning or other.group(1) is None
        continue
    # The scan asks for the caller's own identity for every process it looks at.
    if name in ("geteuid", "getpid") and scanning:
        continue
    if first in scanned and name in ("read", "close", "getdents64", "newfstatat"):
        if name == "close":
            scanned.discard(first)
        continue
    scanning = False
    own[name] += 1
print(f"  {'':20} {'all':>7} {'without':>8}")
for name, count in every.most_common(18):
    print(f"  {name:20} {count / items:7.1f} {own[name] / items:8.1f}")
print(f"  {'total':20} {sum(every.values()) / items:7.1f} {sum(own.values()) / items:8.1f}")
PY
}

echo
printf '%-32s %10s  %-6s %10s\n' "case" "paste" "" "reference"
for case in ${TONDRA_BENCH_ITEM_CASES:-copy-1000 copy-10000 move-10000}; do
    "${case%-*}_case" "${case#*-}"
done
[[ -z ${TONDRA_BENCH_SYSCALLS:-} ]] || count_syscalls
