#!/usr/bin/env bash
# Installs, from Debian 12's packages, whatever the build, the tests, the benchmarks, the main
# job and the scripts need and the machine lacks. Does nothing when everything is present.
# Each package is here for the reason beside it; scripts/fresh-machine-check.sh proves the list
# on a Debian root that has none of them.
set -euo pipefail

packages=(
    # The build
    cmake                # configures and builds; ctest runs the tests
    ninja-build          # the generator ./tondra configures with
    g++                  # the C++20 compiler, with the address and undefined-behaviour sanitizers
    pkg-config           # pkg_check_modules: libplist-2.0, libsystemd
    qt6-base-dev         # CMake package Qt6 (Core, Gui, Widgets); the offscreen and xcb platforms
    qt6-tools-dev        # CMake package Qt6UiTools: the interface files loaded at run time
    libqt6opengl6-dev    # CMake package Qt6OpenGL, which Qt6UiTools needs (only recommended)
    libsystemd-dev       # pkg-config module libsystemd: sd-bus, the Apple Events' transport
    libplist-dev         # pkg-config module libplist-2.0: property lists
    libgtest-dev         # CMake package GTest
    libgmock-dev         # GTest::gmock: the tests' matchers
    libbenchmark-dev     # CMake package benchmark: bench/ is part of every build
    # Programs the tests, the main job and the scripts run
    dbus-daemon          # the session buses the tests start; dbus-run-session's bus
    dbus-bin             # dbus-run-session (run-tests.sh, demo.sh, ...), dbus-send (demo.sh, the tests)
    xvfb                 # Xvfb: the Finder window tests' display; xvfb-run (screenshot scripts)
    xauth                # xvfb-run's authority file (only recommended by xvfb)
    x11-utils            # xwininfo (command-screenshots.sh); xprop (the Dolphin desktop test)
    procps               # pgrep (command-screenshots.sh)
    secure-delete        # srm: Paste Securely, and the tests that check it
    icnsutils            # icns2png: the tests read back the icon families written
    python3              # demo.sh, the benchmark scripts; the tests' plist reader (plistlib)
    debianutils          # /usr/bin/which: the plug-in looks for srm with it
    libglib2.0-bin       # gio copy: the GNOME file manager's copy, a baseline of bench/paste-items-vs-cp.sh
    strace               # bench/paste-items-vs-cp.sh counts the system calls of a paste per item
    # Files the tests read
    adwaita-icon-theme   # the icons of IconServices, first theme looked in
    hicolor-icon-theme   # the fallback theme of IconServices
    # Developers
    clang-format         # formats every changed file (.clang-format)
    # The fuzzers (scripts/fuzz.sh, run by ./tondra test)
    clang                # the fuzzers' compiler: libFuzzer comes with clang only
    libclang-rt-14-dev   # libFuzzer and clang's sanitizer runtimes (only recommended by clang)
    # The file managers that host Tondra's menu (hosts/), the bindings their extensions load
    # through, and the typelibs those bindings read; the tests load each extension through them,
    # and the desktop tests run the file managers for real
    python3-gi           # the introspection bindings (gi) every GTK host's Python extension runs on
    nautilus             # GNOME Files: the host of hosts/gtk/nautilus, its desktop test and benchmark
    python3-nautilus     # nautilus-python: loads Python extensions into GNOME Files
    gir1.2-nautilus-4.0  # the Nautilus 4.0 typelib: Nautilus.MenuProvider, FileInfo, MenuItem
    nemo                 # Nemo: the host of hosts/gtk/nemo, its desktop test and benchmark
    nemo-python          # loads Python extensions into Nemo
    gir1.2-nemo-3.0      # the Nemo 3.0 typelib: Nemo.MenuProvider, FileInfo, MenuItem
    caja                 # Caja: the host of hosts/gtk/caja
    python3-caja         # loads Python extensions into Caja
    gir1.2-caja-2.0      # the Caja 2.0 typelib: Caja.MenuProvider, FileInfo, MenuItem
    thunar               # Thunar: the host of hosts/gtk/thunar
    thunarx-python       # loads Python extensions into Thunar
    gir1.2-thunarx-3.0   # the Thunarx 3.0 typelib: Thunarx.MenuProvider, FileInfo, MenuItem
    dolphin              # KDE's Dolphin: the host of hosts/dolphin, its desktop test and benchmark
    libkf5kio-dev        # CMake package KF5KIO (with Qt 5): the Dolphin plug-in of hosts/dolphin
    extra-cmake-modules  # ECM, without which the KF5 CMake packages cannot be found
    # What drives the file managers in the desktop tests
    at-spi2-core         # the accessibility bus through which the desktop tests find menu entries
    python3-pyatspi      # the desktop tests' client of the accessibility bus
    xdotool              # the desktop tests' key presses and clicks (Shift+F10, a background click)
)

fail() {
    echo "setup: $*" >&2
    exit 1
}

command -v dpkg-query >/dev/null ||
    fail "no dpkg here: the set-up is for Debian 12; install the packages in scripts/setup.sh by hand"

missing=()
for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$package")
done

if ((${#missing[@]} == 0)); then
    exit 0
fi

sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then
    command -v sudo >/dev/null ||
        fail "these packages are missing: ${missing[*]}
Installing them needs root, and sudo is not installed. As root, run
    apt-get update && apt-get install --no-install-recommends ${missing[*]}
then run this command again."
    sudo_cmd=(sudo)
fi

echo "setup: installing ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -qq ||
    fail "\`${sudo_cmd[*]:+${sudo_cmd[*]} }apt-get update\` failed (its lines above say why).
Check the network and the package sources in /etc/apt/sources.list and /etc/apt/sources.list.d/
(Debian 12, bookworm, with its main component), then run this command again."

unknown=()
for package in "${missing[@]}"; do
    candidate=$(apt-cache policy "$package" 2>/dev/null | awk '$1 == "Candidate:" { print $2 }')
    [[ -n $candidate && $candidate != "(none)" ]] || unknown+=("$package")
done
((${#unknown[@]} == 0)) ||
    fail "the package sources offer nothing to install for: ${unknown[*]}
The list in scripts/setup.sh is for Debian 12 (bookworm) with its main component. Check apt's
warnings above (a source that could not be reached) and the package sources in
/etc/apt/sources.list and /etc/apt/sources.list.d/; on another release, find the package that
provides the same files (apt-cache search) and correct the list."

"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -qq --no-install-recommends "${missing[@]}" ||
    fail "installing ${missing[*]} failed (apt-get's lines above say why).
If another package manager holds dpkg's lock, wait for it to finish; after an interrupted
installation, run \`${sudo_cmd[*]:+${sudo_cmd[*]} }dpkg --configure -a\`. Then run this command again."
