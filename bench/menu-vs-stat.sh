#!/usr/bin/env bash
# Times the Finder stand-in's contextual click on many selected files against stat(1) of the
# same files, side by side in one run: `finder menu` (the whole process: the context made, the
# plug-ins loaded, the menu examined and printed) on n files and on one, and `finder choose Cut`
# and `finder choose Copy` on n files (the same, then the clipboard's alias records written).
# The menu and the Cut and Copy on n files should cost at most 3 times `stat` of those files. n
# is 10,000 unless TONDRA_BENCH_MENU_FILES says otherwise; the files are named by absolute
# paths, as the file managers name them.
#
#     bench/menu-vs-stat.sh BUILD_DIR [EARLIER_BUILD_DIR]
#
# Two baselines: `stat` as it is (its default output names each file's owner and group, read
# from the user database for every file), and `stat --format=%n:%s:%Y` (no names looked up: the
# floor of one status call per file). With an earlier build, its `finder` runs the same cases in
# the same rotation, for the figures before. Each case runs three times (TONDRA_BENCH_REPETITIONS)
# in rotating order; medians are printed with their ratios. An agent is started by an untimed
# Copy before the timed runs, as a user's is usually running; the run has a home, clipboard and
# session bus of its own, whose end ends that agent, and removes what it makes.
#
# Build without sanitizers (-DCMAKE_BUILD_TYPE=Release -DTONDRA_SANITIZE=OFF) for numbers that
# mean anything.
set -euo pipefail
script=menu-vs-stat
usage="usage: menu-vs-stat.sh BUILD_DIR [EARLIER_BUILD_DIR]"
build=$(cd "${1:?$usage}" && pwd)
earlier=${2:+$(cd "$2" && pwd)}
source "$(dirname "$0")/timing.sh"
require_built "$script" "$build/bin/finder" ${earlier:+"$earlier/bin/finder"}
# A bus of its own even when one runs: the agents the Cut and Copy start end with it.
if [[ -z ${TONDRA_BENCH_MENU_BUS:-} ]]; then
    TONDRA_BENCH_MENU_BUS=1 exec dbus-run-session -- "$0" "$@"
fi
count=${TONDRA_BENCH_MENU_FILES:-10000}

work=$(mktemp -d "$build/$script.XXXXXX")
trap 'rm -rf "$work"' EXIT
own_user "$work"
make_files "$work/files" "$count"
files=("$work/files"/*)
one=("${files[0]}")

# The plug-ins' lines while they examine go to the log, the menu to nowhere.
finder_of() { [[ $1 == ours ]] && echo "$build/bin/finder" || echo "$earlier/bin/finder"; }
run_case() {
    local who=$1 what=$2
    shift 2
    case $who in
    stat) timed_unflushed stat "$@" ;;
    floor) timed_unflushed stat --format=%n:%s:%Y "$@" ;;
    *) timed_unflushed "$(finder_of "$who")" $what "$@" 2>>"$work/log" ;;
    esac
}

# measure CASE COMMAND FILE...: runs ours, the two baselines and the earlier build in rotating
# order; sets median_ours, median_stat, median_floor and median_earlier (milliseconds).
measure() {
    local name=$1 what=$2
    shift 2
    local runners=(ours stat floor) who run
    [[ -n $earlier ]] && runners+=(earlier)
    declare -A times=()
    for ((run = 0; run < repetitions; run++)); do
        for ((i = 0; i < ${#runners[@]}; i++)); do
            who=${runners[(i + run) % ${#runners[@]}]}
            times[$who]+=" $(run_case "$who" "$what" "$@")"
        done
    done
    for who in "${runners[@]}"; do
        printf -v "median_$who" %s "$(median ${times[$who]})"
    done
    report "$name" "$median_ours" "$median_stat" "stat"
    report "$name, against the floor" "$median_ours" "$median_floor" "stat --format"
    [[ -z $earlier ]] || report "$name, the earlier build" "$median_earlier" "$median_ours" "now"
}

# An agent running before the timed runs, for each build, as a user's usually is.
"$build/bin/finder" choose Copy "${one[@]}" >/dev/null 2>>"$work/log"
[[ -z $earlier ]] || "$earlier/bin/finder" choose Copy "${one[@]}" >/dev/null 2>>"$work/log"

echo
measure "menu on one file" menu "${one[@]}"
measure "menu on $count files" menu "${files[@]}"
measure "Cut of $count files" "choose Cut" "${files[@]}"
measure "Copy of $count files" "choose Copy" "${files[@]}"
