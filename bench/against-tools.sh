# Sourced by the scripts that time our operations against cp -a and mv: the work folders on two
# volumes and the timing helpers (work-folders.sh), then the two trees of the comparison (one
# 1 GiB file and 10,000 small files).
#
# The sourcing script sets `script` (its name for messages) and `build` first.

source "$(dirname "${BASH_SOURCE[0]}")/work-folders.sh"

echo "making the trees (1 GiB file, 10,000 small files)..."
mkdir "$work/big"
head -c 1G /dev/urandom >"$work/big/data"
python3 - "$work/small" <<'PY'
import os, sys
root = sys.argv[1]
for folder in range(100):
    path = os.path.join(root, f"folder-{folder:03}")
    os.makedirs(path)
    for item in range(100):
        with open(os.path.join(path, f"file-{item:03}.txt"), "wb") as f:
            f.write(os.urandom(512 + (folder * 100 + item) % 3584))
PY
sync

# measure_startups COMMAND...: copies a tiny file into a folder with COMMAND SOURCE FOLDER and
# with cp -a, alternately; sets ours_startup and cp_startup to the medians of their times.
measure_startups() {
    local ours=() theirs=()
    echo tiny >"$work/tiny"
    mkdir -p "$work/startup"
    for ((run = 1; run <= repetitions; run++)); do
        ours+=("$(timed_unflushed "$@" "$work/tiny" "$work/startup")")
        rm "$work/startup/tiny"
        theirs+=("$(timed_unflushed cp -a "$work/tiny" "$work/startup/")")
        rm "$work/startup/tiny"
    done
    ours_startup=$(median "${ours[@]}")
    cp_startup=$(median "${theirs[@]}")
}
