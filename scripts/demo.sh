#!/usr/bin/env bash
# The main job: shows what the system does on this machine. It grows with the system.
set -euo pipefail
build=${1:?usage: demo.sh BUILD_DIR}
finder="$build/bin/finder"

echo "== The Finder stand-in finds the contextual-menu plug-ins and loads each through its"
echo "== Info.plist: the factory registered for the contextual-menu type makes the object."
"$finder" plugins
