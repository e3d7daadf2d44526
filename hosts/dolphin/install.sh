#!/usr/bin/env bash
# Installs Tondra's plug-in for Dolphin for this user, or removes it: install.sh install|uninstall.
# Run by scripts/install-extensions.sh (./tondra install), with TONDRA_BUILD_DIR the build tree;
# the plug-in finds the Finder stand-in through the path that script records.
#
# Qt 5 has no plug-in folder of the user's own: the plug-in goes to ~/.local/lib/qt5/plugins, and
# that folder joins QT_PLUGIN_PATH in the session's environment (systemd's environment.d, which
# Plasma and GNOME read at log-in, and Plasma's own env scripts), for the programs started after
# the next log-in. What install wrote, and the folders it made, are listed in
# ${XDG_DATA_HOME:-~/.local/share}/tondra/dolphin-installed; uninstall removes exactly those.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

action=${1:-}
build=${TONDRA_BUILD_DIR:-}
plugins="$HOME/.local/lib/qt5/plugins"
plugin_folder="$plugins/kf5/kfileitemaction"
plugin="$plugin_folder/tondrafileitemaction.so"
environment_file="${XDG_CONFIG_HOME:-$HOME/.config}/environment.d/60-tondra-dolphin.conf"
plasma_file="${XDG_CONFIG_HOME:-$HOME/.config}/plasma-workspace/env/tondra-dolphin.sh"
data_home=${XDG_DATA_HOME:-}
[[ $data_home == /* ]] || data_home=$HOME/.local/share
manifest=$data_home/tondra/dolphin-installed
# shellcheck source=../install-manifest.sh
source "$here/../install-manifest.sh"

install_plugin() {
    local built="$build/hosts/dolphin/plugins/kf5/kfileitemaction/tondrafileitemaction.so"
    if ! command -v dolphin >/dev/null; then
        echo "Dolphin: not installed here; its plug-in is left out."
        return 0
    fi
    if [[ ! -f "$built" ]]; then
        echo "Dolphin: the plug-in is not built (it needs KF5's KIO development files," \
             "Debian's libkf5kio-dev: install them and build again); left out." >&2
        return 0
    fi
    mkdir -p "$(dirname "$manifest")"
    local folder
    for folder in "$plugin_folder" "$(dirname "$environment_file")" "$(dirname "$plasma_file")"; do
        manifest_make_folder "$folder"
    done
    install -m 0755 "$built" "$plugin.new"
    mv -f "$plugin.new" "$plugin"
    manifest_remember "$plugin"
    local keep='${QT_PLUGIN_PATH:+:$QT_PLUGIN_PATH}'
    cat >"$environment_file" <<CONF
# Written by Tondra's install: Dolphin finds Tondra's plug-in in this folder.
QT_PLUGIN_PATH=$plugins$keep
CONF
    cat >"$plasma_file" <<SCRIPT
# Written by Tondra's install: Dolphin finds Tondra's plug-in in this folder.
export QT_PLUGIN_PATH="$plugins$keep"
SCRIPT
    manifest_remember "$environment_file"
    manifest_remember "$plasma_file"
    cat <<MESSAGE
Dolphin: installed Tondra's plug-in as $plugin.
  Dolphin sees it once QT_PLUGIN_PATH holds $plugins: from your next log-in on
  (set in $environment_file and $plasma_file).
  To try it at once, quit Dolphin and start it as
    QT_PLUGIN_PATH=$plugins\${QT_PLUGIN_PATH:+:\$QT_PLUGIN_PATH} dolphin
  Tondra's commands then show in the context menu of files, folders and a window's background.
  If they do not, tick "Tondra: Cut, Copy and Paste of files" in Dolphin's
  Settings > Configure Dolphin > Context Menu, and restart Dolphin.
MESSAGE
}

uninstall_plugin() {
    if [[ -f $manifest ]]; then
        manifest_remove_all
        echo "Dolphin: removed Tondra's plug-in; restart Dolphin (and log in again) to see it gone."
        return 0
    fi
    # Installed before the list was kept: the three files alone; the folders may be the user's.
    local removed=0 file
    for file in "$plugin" "$environment_file" "$plasma_file"; do
        if [[ -e "$file" ]]; then
            rm -f "$file"
            removed=1
        fi
    done
    if ((removed)); then
        echo "Dolphin: removed Tondra's plug-in; restart Dolphin (and log in again) to see it gone."
    fi
}

case "$action" in
install) install_plugin ;;
uninstall) uninstall_plugin ;;
*)
    echo "usage: $0 install|uninstall" >&2
    exit 2
    ;;
esac
