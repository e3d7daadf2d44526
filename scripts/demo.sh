#!/usr/bin/env bash
# The main job: shows what the system does on this machine. It grows with the system.
set -euo pipefail
build=${1:?usage: demo.sh BUILD_DIR}
finder="$build/bin/finder"

sample=$(mktemp -d /tmp/tondra-demo.XXXXXX)
trap 'rm -rf "$sample"' EXIT
mkdir -p "$sample/Projects"
echo "Quarterly figures" >"$sample/Report.txt"
echo "Ideas" >"$sample/Notes.txt"

show_menu() {
    local output
    output=$("$finder" menu "$@")
    if [[ -n "$output" ]]; then
        printf '%s\n' "$output"
    else
        echo "(nothing offered)"
    fi
}

echo "== The Finder stand-in finds the contextual-menu plug-ins and loads each through its"
echo "== Info.plist: the factory registered for the contextual-menu type makes the object."
"$finder" plugins
echo
echo "== A contextual click on two documents in $sample: the commands offered."
show_menu "$sample/Report.txt" "$sample/Notes.txt"
echo
echo "== A contextual click on the folder Projects: the commands offered."
show_menu "$sample/Projects"
