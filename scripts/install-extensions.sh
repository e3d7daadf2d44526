#!/usr/bin/env bash
# Puts Tondra's menu into the user's file managers, or takes it out again; no root needed.
#
#   TONDRA_BUILD_DIR=build scripts/install-extensions.sh install|uninstall
#
# install records the build's Finder stand-in, which the extensions ask for the menu, in
# ${XDG_DATA_HOME:-~/.local/share}/tondra/finder-path, then runs every hosts/*/install.sh with
# the same word: each installs the extensions of the file managers found on this machine, says
# which, and how to restart them. uninstall has each remove exactly what it installed, then
# removes the record, and the folders above it that install made (listed in folders-made beside
# the record) once nothing else is in them.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

action=${1:-}
if [[ $action != install && $action != uninstall ]]; then
    echo "usage: TONDRA_BUILD_DIR=BUILD_DIR $0 install|uninstall" >&2
    exit 2
fi

data_home=${XDG_DATA_HOME:-}
[[ $data_home == /* ]] || data_home=$HOME/.local/share
record_folder=$data_home/tondra
record=$record_folder/finder-path
folders_made=$record_folder/folders-made

if [[ $action == install ]]; then
    build=${TONDRA_BUILD_DIR:?set TONDRA_BUILD_DIR to the build tree whose programs to use}
    build=$(cd "$build" && pwd)
    if [[ ! -x $build/bin/finder ]]; then
        echo "install-extensions: $build/bin/finder is not built; build the tree first" >&2
        exit 1
    fi
    export TONDRA_BUILD_DIR=$build
    missing=()
    folder=$record_folder
    while [[ ! -d $folder ]]; do
        missing=("$folder" ${missing[@]+"${missing[@]}"})
        folder=$(dirname "$folder")
    done
    mkdir -p "$record_folder"
    for folder in ${missing[@]+"${missing[@]}"}; do
        printf '%s\n' "$folder" >>"$folders_made"
    done
    printf '%s\n' "$build/bin/finder" >"$record.partial"
    mv "$record.partial" "$record"
    echo "Tondra's file-manager extensions will use $build/bin/finder (recorded in $record)."
fi

status=0
for host in "$root"/hosts/*/install.sh; do
    [[ -f $host ]] || continue
    if ! bash "$host" "$action"; then
        echo "install-extensions: $host $action failed" >&2
        status=1
    fi
done

if [[ $action == uninstall && $status == 0 ]]; then
    made=()
    if [[ -f $folders_made ]]; then
        mapfile -t made <"$folders_made"
    fi
    rm -f "$record" "$folders_made"
    rmdir "$record_folder" 2>/dev/null || true
    # Deepest first; a folder that something else came into stays.
    for ((index = ${#made[@]} - 1; index >= 0; index--)); do
        rmdir "${made[index]}" 2>/dev/null || true
    done
    echo "Removed $record."
fi
exit $status
