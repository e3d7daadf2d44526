#!/usr/bin/env bash
# Times a Paste done by the running agent with its progress window on screen from the first
# moment against the same Paste done by the agent of an earlier build, side by side in one run.
# The earlier build is one from before the agent had a progress window: the window, its
# repaints and its Stop button should cost at most 1.03 times the paste without them.
#
#     bench/paste-with-progress.sh BUILD_DIR EARLIER_BUILD_DIR
#
# The paste is one Copy of a folder of n small files (10,000 unless TONDRA_BENCH_PROGRESS_FILES
# says otherwise) and a 1 GiB file, through the Finder stand-in's command line as a person's
# click makes it: `finder choose Copy`, then the timed `finder choose Paste` until the last item
# is complete in the destination (its size and modification time those of its original, which
# the agent sets last). Each agent is started and warmed up before its runs are timed, so its
# start-up is not in the figures. Each case runs three times in alternating order
# (TONDRA_BENCH_REPETITIONS); the medians are printed with their ratio. The window is drawn off
# screen; the run uses a home, clipboard and (unless one runs) session bus of its own. What the
# plug-in prints while it examines the clicks goes to a log in the run's folder.
#
# Build both without sanitizers (-DCMAKE_BUILD_TYPE=Release -DTONDRA_SANITIZE=OFF) for numbers
# that mean anything.
set -euo pipefail
script=paste-with-progress
usage="usage: paste-with-progress.sh BUILD_DIR EARLIER_BUILD_DIR"
build=$(cd "${1:?$usage}" && pwd)
earlier=$(cd "${2:?$usage}" && pwd)
source "$(dirname "$0")/timing.sh"
require_built "$script" "$build/bin/finder" "$earlier/bin/finder"
with_session_bus "$script" "$@"
count=${TONDRA_BENCH_PROGRESS_FILES:-10000}

# In memory (TONDRA_BENCH_FOLDER names another place): the disk's writeback and discards made
# the times of runs on disk alternate between two levels, whichever agent ran.
work=$(mktemp -d "${TONDRA_BENCH_FOLDER:-/dev/shm}/$script.XXXXXX")
# Only the agents of the two builds: other trees' agents may run on the machine meanwhile.
stop_agents() {
    pkill -TERM -f "$build/PlugIns/.*/TondraAgent" 2>/dev/null || true
    pkill -TERM -f "$earlier/PlugIns/.*/TondraAgent" 2>/dev/null || true
    while pgrep -f "$build/PlugIns/.*/TondraAgent" >/dev/null ||
        pgrep -f "$earlier/PlugIns/.*/TondraAgent" >/dev/null; do
        sleep 0.05
    done
}
trap 'stop_agents; rm -rf "$work"' EXIT

# A user of its own. The agent's settings show the progress window as soon as a paste starts,
# for the agent that has one; the earlier agent reads no such setting.
own_user "$work"
mkdir -p "$work/home/Library/Preferences" "$work/sources/small" "$work/into"
# The automation folder reports the windows shown, so the run can check that the window came;
# both agents have it.
mkdir "$work/automation"
export TONDRA_AUTOMATION_DIR=$work/automation
cat >"$work/home/Library/Preferences/com.zindor.TondraAgent.plist" <<PLIST
<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
	<key>ProgressWindowDelay</key>
	<real>${TONDRA_BENCH_PROGRESS_DELAY:-0}</real>
</dict>
</plist>
PLIST
echo "making $count files and a 1 GiB file..."
python3 - "$work/sources/small" "$count" <<'PY'
import os, sys
for item in range(int(sys.argv[2])):
    with open(os.path.join(sys.argv[1], f"file-{item:05}.txt"), "wb") as f:
        f.write(os.urandom(512 + item % 3584))
PY
head -c 1G /dev/urandom >"$work/sources/large"
echo tiny >"$work/sources/tiny"
sync

# until_complete ITEM COPY: waits until COPY has ITEM's size and modification time.
until_complete() {
    python3 - "$1" "$2" <<'PY'
import os, sys, time
source = os.stat(sys.argv[1])
while True:
    try:
        copy = os.stat(sys.argv[2])
        if copy.st_size == source.st_size and copy.st_mtime_ns == source.st_mtime_ns:
            break
    except FileNotFoundError:
        pass
    time.sleep(0.002)
PY
}

# Starts the agent of BUILD and waits until it has pasted once.
warm_up() {
    local finder=$1/bin/finder
    "$finder" choose Copy "$work/sources/tiny" >/dev/null 2>>"$work/finder.log"
    "$finder" choose Paste "$work/into" >/dev/null 2>>"$work/finder.log"
    until_complete "$work/sources/tiny" "$work/into/tiny"
    rm "$work/into/tiny"
}

timed_paste() {
    local finder=$1/bin/finder start end
    "$finder" choose Copy "$work/sources/small" "$work/sources/large" >/dev/null \
        2>>"$work/finder.log"
    sync
    start=$(milliseconds)
    "$finder" choose Paste "$work/into" >/dev/null 2>>"$work/finder.log"
    until_complete "$work/sources/large" "$work/into/large"
    end=$(milliseconds)
    elapsed=$((end - start))
    [[ $(find "$work/into/small" -type f | wc -l) == "$count" ]]
    rm -rf "$work/into/small" "$work/into/large"
}

# paste_run WHO: the paste by this build's agent with its window (ours) or the earlier build's.
paste_run() {
    local which=$earlier
    [[ $1 == ours ]] && which=$build
    stop_agents
    warm_up "$which"
    rm -f "$work/automation/shown.jsonl"
    timed_paste "$which"
    echo "  $1: $elapsed ms"
    if [[ $1 == ours && ${TONDRA_BENCH_PROGRESS_DELAY:-0} == 0 ]] && ! grep -q '"name":"Progress"' "$work/automation/shown.jsonl"; then
        echo "$script: the progress window was not shown" >&2
        exit 1
    fi
}

echo
alternate paste_run
report "paste with its progress window" "$ours_ms" "$theirs_ms" "before"
