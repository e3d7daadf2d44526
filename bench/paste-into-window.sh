#!/usr/bin/env bash
# Times the agent's Paste (copy) of n separate files into a folder shown in an open Finder
# window against the same paste with no Finder running, side by side in one run: each paste
# asks the Finder to refresh the folder once per item, and the window should not make the
# paste slower than 1.2 times. Then the same for Cut then Paste (a move within the volume), for
# which the agent also asks the running Finder for each item's comment and gives it to the
# moved item: an event and its reply, and another event, per item. n is 2,000 unless
# TONDRA_BENCH_WINDOW_FILES says otherwise. Each case runs three times in alternating order
# (TONDRA_BENCH_REPETITIONS); the medians are printed with their ratio (with the window /
# without). The window is drawn off screen; the run uses a clipboard, home and (unless one
# runs) session bus of its own, and removes what it makes.
#
#     bench/paste-into-window.sh BUILD_DIR
#
# Build BUILD_DIR without sanitizers (-DCMAKE_BUILD_TYPE=Release -DTONDRA_SANITIZE=OFF) for
# numbers that mean anything.
set -euo pipefail
script=paste-into-window
build=$(cd "${1:?usage: paste-into-window.sh BUILD_DIR}" && pwd)
tool=$build/bin/paste-tool
finder=$build/bin/finder
source "$(dirname "$0")/timing.sh"
require_built "$script" "$tool" "$finder"
with_session_bus "$script" "$@"
count=${TONDRA_BENCH_WINDOW_FILES:-2000}

work=$(mktemp -d "$build/$script.XXXXXX")
finder_pid=
stop_finder() {
    [[ -n $finder_pid ]] || return 0
    kill "$finder_pid" 2>/dev/null || true
    wait "$finder_pid" 2>/dev/null || true
    finder_pid=
}
trap 'stop_finder; rm -rf "$work"' EXIT

own_user "$work"
mkdir "$work/into"
make_files "$work/sources" "$count"
sources=("$work/sources"/*)
sync

# Starts the Finder with a window on the destination and waits until it takes events.
start_finder() {
    "$finder" window "$work/into" &
    finder_pid=$!
    local name=org.tondra.AppleEvents.p$finder_pid
    for ((try = 0; try < 200; try++)); do
        if dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
            org.freedesktop.DBus.NameHasOwner "string:$name" 2>/dev/null | grep -q true; then
            return 0
        fi
        sleep 0.05
    done
    echo "$script: the Finder did not start" >&2
    exit 1
}

# paste_run WHO OPERATION: the paste (copy or move) with the window open (ours) or with no
# Finder running (theirs). A move takes the sources away: they are made again before the next.
paste_run() {
    [[ $1 == ours ]] && start_finder
    elapsed=$(timed "$tool" "$2" "$work/into" "${sources[@]}")
    stop_finder
    [[ $(find "$work/into" -mindepth 1 | wc -l) == "$count" ]]
    find "$work/into" -mindepth 1 -delete
    if [[ $2 == move ]]; then
        rm -rf "$work/sources"
        make_files "$work/sources" "$count" >/dev/null
        sync
    fi
}

echo
alternate paste_run copy
report "paste of $count files into a window" "$ours_ms" "$theirs_ms" "no window"
alternate paste_run move
report "cut, paste of $count into a window" "$ours_ms" "$theirs_ms" "no window"
