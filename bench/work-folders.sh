# Sourced by the scripts that time our operations against other tools: warns of a sanitizer
# build, makes a work folder on the build's volume and one on another volume (/dev/shm unless
# TONDRA_BENCH_OTHER_VOLUME names one), both removed at exit, then sources the timing and
# reporting helpers (timing.sh).
#
# The sourcing script sets `script` (its name for messages) and `build` first; `work` and
# `elsewhere` name the two folders after.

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
source "$(dirname "${BASH_SOURCE[0]}")/timing.sh"
