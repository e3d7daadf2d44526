#!/usr/bin/env bash
# Tondra's menu in the GTK file managers of this machine, for this user alone:
#
#   hosts/gtk/install.sh install|uninstall
#
# install copies the shared module and the file manager's glue into the per-user folder where
# the file manager's Python extension loader looks, for each of GNOME Files, Nemo, Caja and
# Thunar that is installed together with its Python loader; it says what it installed and how
# to restart the file manager. What it put there is listed in
# ${XDG_DATA_HOME:-~/.local/share}/tondra/gtk-installed, and uninstall removes exactly that,
# with the compiled copies the file managers' Python left beside it.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

action=${1:-}
if [[ $action != install && $action != uninstall ]]; then
    echo "usage: $0 install|uninstall" >&2
    exit 2
fi

data_home=${XDG_DATA_HOME:-}
[[ $data_home == /* ]] || data_home=$HOME/.local/share
manifest=$data_home/tondra/gtk-installed
# shellcheck source=../install-manifest.sh
source "$here/../install-manifest.sh"
lib=/usr/lib/$(uname -m)-linux-gnu

# name | program | its Python loader | the loader's package | folder below the data home | glue |
# how to restart it
hosts=(
    "GNOME Files|nautilus|$lib/nautilus/extensions-4/libnautilus-python.so|python3-nautilus|nautilus-python/extensions|tondra_nautilus.py|nautilus -q"
    "Nemo|nemo|$lib/nemo/extensions-3.0/libnemo-python.so|nemo-python|nemo-python/extensions|tondra_nemo.py|nemo -q"
    "Caja|caja|$lib/caja/extensions-2.0/libcaja-python.so|python3-caja|caja-python/extensions|tondra_caja.py|caja -q"
    "Thunar|thunar|$lib/thunarx-3/thunarx-python.so|thunarx-python|thunarx-python/extensions|tondra_thunar.py|thunar -q"
)

install_hosts() {
    mkdir -p "$(dirname "$manifest")"
    local installed=0 line name program loader package folder glue restart target
    for line in "${hosts[@]}"; do
        IFS='|' read -r name program loader package folder glue restart <<<"$line"
        if ! command -v "$program" >/dev/null; then
            continue
        fi
        if [[ ! -f $loader ]]; then
            echo "$name is installed without its Python extensions: install $package" \
                "(sudo apt install $package), then run ./tondra install again."
            continue
        fi
        target=$data_home/$folder
        manifest_make_folder "$target"
        for file in tondra_menu.py "$glue"; do
            cp "$here/$file" "$target/$file.partial"
            mv "$target/$file.partial" "$target/$file"
            manifest_remember "$target/$file"
        done
        echo "$name: installed $target/$glue (and tondra_menu.py beside it)." \
            "Restart it to see Tondra's menu: $restart, then open a window again."
        installed=$((installed + 1))
    done
    if [[ $installed == 0 ]]; then
        echo "No GTK file manager with Python extensions found (GNOME Files, Nemo, Caja, Thunar)."
    fi
}

# What the file manager's Python compiled of a removed module.
remove_compiled() {
    local stem
    stem=$(basename "$1" .py)
    rm -f "$(dirname "$1")/__pycache__/$stem".*.pyc
    rmdir "$(dirname "$1")/__pycache__" 2>/dev/null || true
}

uninstall_hosts() {
    [[ -f $manifest ]] || return 0
    manifest_remove_all remove_compiled
    echo "Restart the file managers that were running to take the menu away (nautilus -q," \
        "nemo -q, caja -q, thunar -q)."
}

if [[ $action == install ]]; then
    install_hosts
else
    uninstall_hosts
fi
