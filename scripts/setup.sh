#!/usr/bin/env bash
# Installs, from Debian's packages, whatever the build, the tests and the benchmarks need and the
# machine lacks. Does nothing when everything is present.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config clang-format
    qt6-base-dev qt6-tools-dev libqt6opengl6-dev libgl-dev
    libsystemd-dev libplist-dev
    dbus dbus-daemon dbus-bin
    libgtest-dev libgmock-dev libbenchmark-dev
    secure-delete icnsutils xvfb xauth
    hicolor-icon-theme adwaita-icon-theme
    python3 debianutils
    # The fuzzers (scripts/fuzz.sh): clang, and libFuzzer with clang's sanitizer runtimes,
    # which clang only recommends and so are not installed with it here.
    clang libclang-rt-14-dev
)

missing=()
for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$package")
done

if ((${#missing[@]} == 0)); then
    exit 0
fi

echo "setup: installing ${missing[*]}"
sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then
    sudo_cmd=(sudo)
fi
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
