#!/usr/bin/env bash
# Runs every test of a build tree inside a private session bus of its own, with the Qt side
# drawing off screen and the user's folders pointed at a scratch home, so that tests touch
# nothing of the person running them.
set -euo pipefail
build=${1:?usage: run-tests.sh BUILD_DIR}
build=$(cd "$build" && pwd)

scratch=$(mktemp -d /tmp/tondra-tests.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/home" "$scratch/runtime"
chmod 700 "$scratch/runtime"

export HOME="$scratch/home"
export XDG_RUNTIME_DIR="$scratch/runtime"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/tests/lsan-suppressions.txt:print_suppressions=0"
export TONDRA_BUILD_DIR="$build"

exec dbus-run-session -- ctest --test-dir "$build" --output-on-failure -j2 "${@:2}"
