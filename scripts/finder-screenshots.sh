#!/usr/bin/env bash
# Pictures of the Finder stand-in's window with the plug-ins' contextual menu open, taken on a
# virtual display (Xvfb) into docs/: a right-click on two selected documents, one on a folder and
# one on the window's background. Uses a scratch home folder and a private session bus.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
source "$root/scripts/screenshot-helpers.sh" "${2:-}"
snapshot=$build/tests/FinderSnapshot.app/Contents/MacOS/FinderSnapshot

sample=$HOME/Projects
mkdir -p "$sample/Drafts" "$sample/Photos"
printf 'Quarterly figures\n' > "$sample/Report.txt"
printf 'Ideas\n' > "$sample/Notes.txt"
printf 'Read me\n' > "$sample/README"
printf 'sidecar' > "$sample/._Report.txt"
python3 -c 'import os, sys; os.setxattr(sys.argv[1], "user.xdg.comment", b"Sent to the board")' \
    "$sample/Report.txt"

take() { "$snapshot" "$@" 2>/dev/null; }
take "$root/docs/finder-window-items-menu.png" "$sample" Report.txt Notes.txt
take "$root/docs/finder-window-folder-menu.png" "$sample" Drafts
# Something cut elsewhere, so that the background offers to paste it. The agent that the Cut
# starts quits after three seconds.
mkdir -p "$HOME/Elsewhere" "$HOME/Library/Preferences"
printf 'Budget\n' > "$HOME/Elsewhere/Budget.txt"
cat > "$HOME/Library/Preferences/com.zindor.TondraAgent.plist" <<'PLIST'
<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict><key>AgentLifeSpan</key><real>0.05</real></dict></plist>
PLIST
"$build/bin/finder" choose Cut "$HOME/Elsewhere/Budget.txt" >/dev/null 2>&1
take "$root/docs/finder-window-background-menu.png" "$sample"
echo "Pictures in $root/docs: finder-window-{items,folder,background}-menu.png"
