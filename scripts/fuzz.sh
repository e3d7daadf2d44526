#!/usr/bin/env bash
# Builds the fuzzers of tests/fuzz with clang in a tree of their own (build-fuzz/) and runs
# each in turn, one process at a time, for SECONDS (60 by default): first on its corpus (the
# seeds kept in tests/fuzz/corpus, then what earlier runs found, kept in build-fuzz/corpus),
# then on inputs of its own making. An input that breaks a fuzzer is kept in
# build-fuzz/crashes/<fuzzer>/ and its log in build-fuzz/logs/. Ends with a table of each
# fuzzer's executions, executions per second and coverage; fails when any fuzzer failed.
#
#   scripts/fuzz.sh [SECONDS]
set -euo pipefail
seconds=${1:-60}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$root/build-fuzz
seeds=$root/tests/fuzz/corpus
dictionaries=$root/tests/fuzz/dictionaries

fuzzers=(fuzz-sidecar fuzz-resource-fork fuzz-resource-file fuzz-alias fuzz-ae-flat
         fuzz-ae-build fuzz-pasteboard fuzz-strings fuzz-icns)

if ! command -v clang++ >/dev/null; then
    echo "fuzz: clang is needed (scripts/setup.sh installs it)" >&2
    exit 1
fi

# Optimised, as fuzzing is about executions per second, with the sanitizers and debug
# information that make a failure readable.
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTONDRA_SANITIZE=ON -DTONDRA_FUZZ=ON >/dev/null
cmake --build "$build" --target fuzz

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# The figure after `key:` on libFuzzer's final status line, or on its statistics line `key`.
figure() {
    local log=$1 key=$2
    case "$key" in
    stat::*) sed -n "s/^${key}: *\([0-9]*\).*/\1/p" "$log" | tail -1 ;;
    *) grep -E '^#[0-9]+' "$log" | tail -1 | sed -n "s/.* ${key}: \([0-9]*\).*/\1/p" ;;
    esac
}

failed=()
rows=()
for fuzzer in "${fuzzers[@]}"; do
    corpus=$build/corpus/$fuzzer
    crashes=$build/crashes/$fuzzer
    log=$build/logs/$fuzzer.log
    mkdir -p "$corpus" "$crashes" "$build/logs"
    options=(-max_total_time="$seconds" -timeout=10 -print_final_stats=1
             -artifact_prefix="$crashes/")
    if [[ -f $dictionaries/$fuzzer.dict ]]; then
        options+=(-dict="$dictionaries/$fuzzer.dict")
    fi
    echo "fuzz: $fuzzer for ${seconds}s"
    status=0
    "$build/bin/$fuzzer" "${options[@]}" "$corpus" "$seeds/$fuzzer" >"$log" 2>&1 || status=$?
    if ((status != 0)); then
        failed+=("$fuzzer")
        echo "fuzz: $fuzzer failed (status $status); the input is in $crashes, the log in $log:" >&2
        grep -E -A12 'ERROR|Property broken|runtime error|timeout' "$log" | head -40 >&2 || true
    fi
    rows+=("| $fuzzer | $(figure "$log" stat::number_of_executed_units) |\
 $(figure "$log" stat::average_exec_per_sec) | $(figure "$log" cov) | $(figure "$log" ft) |\
 $(figure "$log" corp | head -1) |")
done

echo
echo "| Fuzzer | Executions | Executions/s | Coverage (edges) | Features | Corpus |"
echo "|---|---:|---:|---:|---:|---:|"
printf '%s\n' "${rows[@]}"

if ((${#failed[@]} > 0)); then
    echo "fuzz: failed: ${failed[*]}" >&2
    exit 1
fi
