# What a host's install.sh put into the user's home, so that its uninstall removes exactly that:
# sourced by hosts/*/install.sh after they set `manifest` to the list's path. Each line is a
# file install wrote, or a folder it made (ending in /), in the order they were made.

# Records a file or folder made by install, once.
manifest_remember() {
    grep -qxF -- "$1" "$manifest" 2>/dev/null || printf '%s\n' "$1" >>"$manifest"
}

# Makes a folder and those above it that are missing, remembering each one made; a folder that
# was there already is the user's, and stays.
manifest_make_folder() {
    local folder=$1
    [[ -d $folder ]] && return
    manifest_make_folder "$(dirname "$folder")"
    mkdir "$folder"
    manifest_remember "$folder/"
}

# Removes every recorded file (calling the function named by $1, if any, with each one, for what
# the host made of it), then the recorded folders deepest first when nothing else came into
# them, then the list.
manifest_remove_all() {
    local after_removal=${1:-}
    [[ -f $manifest ]] || return 0
    local entry folders=()
    while IFS= read -r entry; do
        if [[ $entry == */ ]]; then
            folders+=("${entry%/}")
            continue
        fi
        [[ -e $entry ]] && echo "Removed $entry."
        rm -f "$entry"
        [[ -z $after_removal ]] || "$after_removal" "$entry"
    done <"$manifest"
    local index
    for ((index = ${#folders[@]} - 1; index >= 0; index--)); do
        rmdir "${folders[index]}" 2>/dev/null || true
    done
    rm -f "$manifest"
}
