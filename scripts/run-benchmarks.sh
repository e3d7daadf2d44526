#!/usr/bin/env bash
set -euo pipefail
build=${1:?usage: run-benchmarks.sh BUILD_DIR}
echo "no benchmarks yet"
