#!/usr/bin/env bash
# The main job: shows what the system does on this machine. It grows with the system.
set -euo pipefail
build=${1:?usage: demo.sh BUILD_DIR}
if [[ -x "$build/bin/finder" ]]; then
    exec "$build/bin/finder" --help
fi
echo "Tondra: the platform stand-in is built; the Finder stand-in is not there yet."
