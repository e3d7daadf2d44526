#!/usr/bin/env bash
# Proves the README's set-up on a machine that has none of the project's packages: makes a
# throwaway Debian 12 root (debootstrap, minimal variant) from this machine's own Debian package
# sources, copies a fresh clone of a commit of this repository into it, and runs there, as root,
# the README's two commands: `./tondra test`, then `./tondra demo`. Reports each step with its
# status and duration and ends with a summary table; each step's whole output is kept in a log.
#
#     scripts/fresh-machine-check.sh [--keep] [--cache DIR] [--work DIR] [COMMIT]
#
#   COMMIT       the commit to check (default HEAD); uncommitted changes are not part of it
#   --keep       leaves the root in place, for a look inside (chroot ROOT bash)
#   --cache DIR  keeps the downloaded packages in DIR for the next run
#   --work DIR   where the root and the logs go (default /var/tmp); the logs stay there
#
# Run it as root on a Debian 12 machine; it installs its own tool, debootstrap, with apt when it
# is missing. It takes long: a few hundred MB of packages, a sanitizer build from nothing and
# every test: some 20 minutes on two cores. With TONDRA_BUILD_LOCK naming a file, the steps
# that build and test wait for, and hold, `flock` on it, taking turns with other builds.
#
# Run it after every change to scripts/setup.sh, to the build's dependencies (a find_package, a
# program or library a test or script uses) or to the README's commands.
#
# Inside, each step finds what a fresh machine has: / is a mount point (the tests make it
# private in mount namespaces of their own), /proc, /sys, terminals and a /dev/shm of its own
# (a tmpfs: the tests' second volume), /tmp on the root's disk as Debian has it, a machine
# identity, the environment of a login as root in a UTF-8 locale (C.UTF-8, which needs no
# package), no display and no session bus. The mounts live in a mount
# namespace of the step's own and end with it: nothing stays mounted on this machine.
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
release=bookworm
me=fresh-machine-check

fail() {
    echo "$me: $*" >&2
    exit 2
}

usage() {
    sed -n 's/^#     /usage: /p' "$0" >&2
    exit 2
}

keep=0
cache=
parent=/var/tmp
commit=HEAD
while (($# > 0)); do
    case $1 in
    --keep) keep=1 ;;
    --cache)
        (($# > 1)) || usage
        cache=$2
        shift
        ;;
    --work)
        (($# > 1)) || usage
        parent=$2
        shift
        ;;
    -h | --help)
        sed -n '2,/^set -euo/{/^set/d; s/^# \{0,1\}//; p}' "$0"
        exit 0
        ;;
    -*) usage ;;
    *) commit=$1 ;;
    esac
    shift
done

[[ $(id -u) -eq 0 ]] || fail "making the root, entering it and mounting need root: run it with sudo"
git_here() { git -c safe.directory='*' -C "$repo" "$@"; }
sha=$(git_here rev-parse --verify --quiet "$commit^{commit}") || fail "no commit $commit in $repo"
if [[ $commit == HEAD && -n $(git_here status --porcelain --untracked-files=no) ]]; then
    echo "$me: note: the uncommitted changes in $repo are not part of the check"
fi

if ! command -v debootstrap >/dev/null; then
    echo "$me: installing debootstrap on this machine, the tool that makes the root"
    { apt-get install -y -qq --no-install-recommends debootstrap ||
        { apt-get update -qq && apt-get install -y -qq --no-install-recommends debootstrap; }; } ||
        fail "could not install debootstrap (apt's lines above say why)"
fi

# This machine's package sources for the release, "URI SUITE COMPONENT...", one a line: both
# the one-line format and the deb822 one (.sources), deb entries only.
release_sources() {
    local files=()
    [[ -f /etc/apt/sources.list ]] && files+=(/etc/apt/sources.list)
    for file in /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
        [[ -f $file ]] && files+=("$file")
    done
    ((${#files[@]} > 0)) || return 0
    awk -v release="$release" '
        function wanted(suite) { return suite ~ ("^" release "([-/].*)?$") }
        function flush(    n, m, i, j, types, uris, suites) {
            if (field["types"] ~ /(^| )deb( |$)/ && tolower(field["enabled"]) != "no") {
                n = split(field["uris"], uris, " ")
                m = split(field["suites"], suites, " ")
                for (i = 1; i <= n; i++)
                    for (j = 1; j <= m; j++)
                        if (wanted(suites[j]))
                            print uris[i], suites[j], field["components"]
            }
            delete field
            last = ""
        }
        FNR == 1 { flush(); deb822 = FILENAME ~ /\.sources$/ }
        deb822 && /^#/ { next }
        deb822 && /^[ \t]*$/ { flush(); next }
        deb822 && /^[ \t]/ { if (last != "") field[last] = field[last] " " $0; next }
        deb822 {
            last = tolower(substr($0, 1, index($0, ":") - 1))
            field[last] = substr($0, index($0, ":") + 1)
            gsub(/[ \t]+/, " ", field[last])
            next
        }
        {
            sub(/#.*/, "")
            sub(/\[[^]]*\]/, "")
            if ($1 != "deb" || !wanted($3)) next
            components = $4
            for (i = 5; i <= NF; i++) components = components " " $i
            print $2, $3, components
        }
        END { flush() }
    ' "${files[@]}"
}

# The origin apt read for a source at its last update (Debian, or another), or nothing.
origin_of() {
    local uri=${1#*://} suite=$2 release_file
    uri=${uri%/}
    for release_file in "/var/lib/apt/lists/${uri//\//_}_dists_${suite//\//_}_"{InRelease,Release}; do
        [[ -f $release_file ]] && sed -n 's/^Origin: //p' "$release_file" | head -1 && return
    done
}

sources=()
mirror=
while read -r uri suite components; do
    origin=$(origin_of "$uri" "$suite")
    [[ -z $origin || $origin == Debian ]] || continue
    sources+=("deb $uri $suite $components")
    [[ $suite == "$release" && -z $mirror ]] && mirror=$uri
done < <(release_sources)
[[ -n $mirror ]] ||
    fail "no Debian 12 source ($release) in /etc/apt/sources.list or /etc/apt/sources.list.d/"

mkdir -p "$parent"
parent=$(cd "$parent" && pwd)
work=$(mktemp -d "$parent/tondra-fresh-machine.XXXXXX")
root=$work/root
logs=$work/logs
mkdir "$logs"
if [[ -n $cache ]]; then
    mkdir -p "$cache/debootstrap" "$cache/apt/partial"
    cache=$(cd "$cache" && pwd)
fi

# The processes still running in the root, after a step: the programs a step left behind.
processes_in_root() {
    local proc
    for proc in /proc/[0-9]*; do
        [[ $proc/root -ef $root ]] && echo "${proc#/proc/}"
    done
    return 0
}

# until_no_process_in_root TENTHS: waits that long at most for the root's processes to end.
until_no_process_in_root() {
    for _ in $(seq "$1"); do
        [[ -n $(processes_in_root) ]] || return 0
        sleep 0.1
    done
    return 1
}

# Stops what a step left running in the root, once what was already ending (a program told to
# quit, finishing its leak check) had ten seconds to end; names them in `left_running`.
stop_leftovers() {
    local pid names=()
    left_running=
    until_no_process_in_root 100 && return 0
    for pid in $(processes_in_root); do
        names+=("$(cat "/proc/$pid/comm" 2>/dev/null)")
        kill "$pid" 2>/dev/null || true
    done
    left_running=${names[*]}
    until_no_process_in_root 50 && return 0
    for pid in $(processes_in_root); do
        kill -KILL "$pid" 2>/dev/null || true
    done
}

clean_up() {
    stop_leftovers
    if ((keep)); then
        echo "$me: the root stays in $root (enter it with: chroot $root bash)"
        return
    fi
    # The mounts of the steps ended with their namespaces; should anything still be mounted
    # below the root, it stays rather than have its files removed.
    if findmnt -rn -o TARGET | grep -q "^$root\(/\|$\)"; then
        echo "$me: something is still mounted in $root: not removing it" >&2
        return
    fi
    rm -rf --one-file-system "$root"
}
trap clean_up EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Runs in a mount namespace of the step's own: mounts what the root needs, enters it and runs
# the shell command ($2) in the clone, as root at a login would.
enter_root() {
    local root=$1 command=$2 cache=$3
    mount --bind "$root" "$root"
    mount -t proc proc "$root/proc"
    mount -t sysfs sysfs "$root/sys"
    mount -t devpts -o newinstance,ptmxmode=0666,mode=0620,gid=5 devpts "$root/dev/pts"
    mkdir -p "$root/dev/shm"
    mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs "$root/dev/shm"
    [[ -z $cache ]] || mount --bind "$cache/apt" "$root/var/cache/apt/archives"
    exec chroot "$root" /usr/bin/env -i HOME=/root USER=root LOGNAME=root SHELL=/bin/bash \
        LANG=C.UTF-8 TERM="${TERM:-dumb}" PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        /bin/bash -c "cd /root/tondra && $command" </dev/null
}

in_root() {
    unshare --mount --propagation private -- \
        bash -c "$(declare -f enter_root)"'; enter_root "$@"' enter_root "$root" "$1" "$cache"
}

make_root() {
    local options=(--variant=minbase)
    [[ -z $cache ]] || options+=(--cache-dir="$cache/debootstrap")
    # debootstrap mounts /proc and /sys in the root while it works: in a namespace of its own,
    # an interruption leaves nothing mounted here.
    unshare --mount --propagation private -- \
        debootstrap "${options[@]}" "$release" "$root" "$mirror" || return
    printf '%s\n' "${sources[@]}" >"$root/etc/apt/sources.list" || return
    # A booted machine has an identity, made at its first boot; the session bus reads it.
    od -An -tx1 -N16 /dev/urandom | tr -d ' \n' >"$root/etc/machine-id" &&
        echo >>"$root/etc/machine-id" || return
    # Services that packages would start belong to a machine's init, which the root has not.
    printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d" &&
        chmod 755 "$root/usr/sbin/policy-rc.d"
}

clone() {
    git clone --quiet --no-checkout "$repo" "$root/root/tondra" &&
        git -C "$root/root/tondra" -c advice.detachedHead=false checkout --quiet --detach "$sha"
}

names=()
verdicts=()
durations=()
details=()
failed=0

minutes() { printf '%dm%02ds' $(($1 / 60)) $(($1 % 60)); }

# step NAME LOG COMMAND...: runs the command with its output in LOG; leaves its exit status in
# `status` and its seconds in `seconds`. The command is a function of this script or a program;
# as it runs in a list, a function stops at a failure only where it says so.
step() {
    local name=$1 log=$2 start=$SECONDS
    shift 2
    echo "== $name (log: $log)"
    status=0
    "$@" >"$log" 2>&1 || status=$?
    seconds=$((SECONDS - start))
}

# record NAME VERDICT DETAIL LOG: prints the step's outcome, with the end of its log when it
# failed, and keeps it for the summary.
record() {
    names+=("$1")
    verdicts+=("$2")
    durations+=("$(minutes "$seconds")")
    details+=("$3")
    echo "   $2 in $(minutes "$seconds"): $3"
    [[ $2 == ok || $2 == skipped ]] && return
    failed=1
    if [[ -f $4 ]]; then
        tail -n 40 "$4" | sed 's/^/   | /'
    fi
}

skip() {
    seconds=0
    record "$1" skipped "$2" ""
}

echo "$me: checking $(git_here log -1 --format='%h %s' "$sha")"
echo "$me: root $root, Debian 12 ($release) from $mirror"

step "debootstrap" "$logs/debootstrap.log" make_root
if ((status == 0)); then
    packages=$(grep -c '^Package:' "$root/var/lib/dpkg/status")
    record debootstrap ok "Debian 12 ($release), minimal variant, $packages packages" ""
else
    record debootstrap FAILED "status $status" "$logs/debootstrap.log"
fi

if ((failed == 0)); then
    step "clone" "$logs/clone.log" clone
    if ((status == 0)); then
        record clone ok "$(git_here log -1 --format=%h "$sha") copied to /root/tondra" ""
    else
        record clone FAILED "status $status" "$logs/clone.log"
    fi
else
    skip clone "no root"
fi

# The demonstration runs even when a test failed: it says whether the set-up itself holds.
if ((failed == 0)); then
    if [[ -n ${TONDRA_BUILD_LOCK:-} ]]; then
        exec {lock}>>"$TONDRA_BUILD_LOCK"
        echo "== waiting for the build lock $TONDRA_BUILD_LOCK"
        flock "$lock"
    fi

    step "./tondra test" "$logs/test.log" in_root "./tondra test"
    stop_leftovers
    summary=$(grep -E 'tests passed, [0-9]+ tests failed out of' "$logs/test.log" | tail -1 || true)
    skipped=$(sed -nE 's/^[[:space:]]*[0-9]+ - (.*) \(Skipped\)$/\1/p' "$logs/test.log")
    detail=${summary:-no test summary}
    [[ -z $skipped ]] || detail+=", $(wc -l <<<"$skipped") skipped"
    [[ -z $left_running ]] || detail+="; left running: $left_running"
    if ((status == 0)); then
        record "./tondra test" ok "$detail" ""
    else
        record "./tondra test" FAILED "status $status; $detail" "$logs/test.log"
    fi
    [[ -z $skipped ]] || sed 's/^/   skipped: /' <<<"$skipped"

    step "./tondra demo" "$logs/demo.log" in_root "./tondra demo"
    stop_leftovers
    detail="ran to its end"
    if ! grep -q '^== Done' "$logs/demo.log"; then
        detail="ended before its last step"
    elif grep -qE 'not done after a while|\(refused\)' "$logs/demo.log"; then
        detail="a step was refused or not done"
    fi
    [[ -z $left_running ]] || detail+="; left running: $left_running"
    if ((status == 0)) && [[ $detail == "ran to its end" ]]; then
        record "./tondra demo" ok "$detail" ""
    else
        record "./tondra demo" FAILED "status $status; $detail" "$logs/demo.log"
    fi

    [[ -z ${lock:-} ]] || flock -u "$lock"
else
    skip "./tondra test" "no clone"
    skip "./tondra demo" "no clone"
fi

echo
echo "Fresh Debian 12 machine, commit $(git_here log -1 --format=%h "$sha"), logs in $logs"
printf '%-16s %-8s %8s  %s\n' step status time detail
for i in "${!names[@]}"; do
    printf '%-16s %-8s %8s  %s\n' "${names[$i]}" "${verdicts[$i]}" "${durations[$i]}" "${details[$i]}"
done
exit "$failed"
