#!/usr/bin/env bash
# Pictures of the commands at work, taken on a virtual display (Xvfb) into docs/: a Finder window
# before and after a Paste picked in its contextual menu, the agent's name-conflict question and
# protected-folder alert over the window, the destination chooser of Move To, an alias file made
# by Paste Alias, and the main job's window (scripts/demo.sh with a display). The agent's
# windows are answered through the automation hook (docs/automation.md) once the picture is
# taken. Uses a scratch home folder and a private session bus.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
source "$root/scripts/screenshot-helpers.sh" "${2:-}"

finder=$build/bin/finder
snapshot=$build/tests/FinderSnapshot.app/Contents/MacOS/FinderSnapshot
grab=$build/tests/ScreenGrab
docs=$root/docs
comment() { python3 -c 'import os, sys; os.setxattr(sys.argv[1], "user.xdg.comment", sys.argv[2].encode())' "$1" "$2"; }

sample=$HOME/Projects
elsewhere=$HOME/Elsewhere
mkdir -p "$sample/Drafts" "$sample/Photos" "$elsewhere/Desktop" "$HOME/Desktop" \
    "$HOME/Library/Preferences"
printf 'Quarterly figures\n' > "$sample/Report.txt"
printf 'Ideas\n' > "$sample/Notes.txt"
printf 'Read me\n' > "$sample/README"
comment "$sample/Report.txt" "Sent to the board"
printf 'Budget\n' > "$elsewhere/Budget.txt"
printf 'Quarterly figures, revised\n' > "$elsewhere/Report.txt"
comment "$elsewhere/Report.txt" "Revised on Monday"
# The agent quits after half a minute of idleness; the chooser stays open that long.
cat > "$HOME/Library/Preferences/com.zindor.TondraAgent.plist" <<'PLIST'
<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict><key>AgentLifeSpan</key><real>0.5</real></dict></plist>
PLIST

# A click made on the command line, by a Finder of its own that ends with it.
choose() { "$finder" choose "$@" > /dev/null 2>&1; }

# dialog PICTURE ANSWER SNAPSHOT-ARGUMENTS...: the Finder window picks a command in its menu;
# once the agent's window is on screen the whole display is taken, then the answer is given.
# The Finder window stays until it has shown the agent's work (--after) or is stopped.
dialog() {
    local picture=$1 reply=$2 before window
    shift 2
    before=$(shown_count)
    "$snapshot" "$@" 2> "$scratch/snapshot.err" &
    window=$!
    wait_for_window "$before" || { echo "no window of the agent came for $picture" >&2; exit 1; }
    sleep 0.5
    "$grab" "$picture" 760 500
    answer "$reply"
    wait_for_answers_taken
    if [[ " $* " == *" --after "* ]]; then
        wait "$window" || { cat "$scratch/snapshot.err" >&2; exit 1; }
    else
        kill "$window"
        wait "$window" 2> /dev/null || true
    fi
}

echo "== Cut Budget.txt elsewhere, then Paste on the window's background: the window shows it."
choose Cut "$elsewhere/Budget.txt"
"$snapshot" --pick Paste --after "$docs/finder-window-pasted.png" \
    "$docs/finder-window-paste-menu.png" "$sample" 2> "$scratch/snapshot.err" ||
    { cat "$scratch/snapshot.err" >&2; exit 1; }

echo "== Copy another Report.txt, then Paste: the agent asks before replacing; Replace."
choose Copy "$elsewhere/Report.txt"
dialog "$docs/agent-warning-panel.png" "press 1" \
    --pick Paste --after "$docs/finder-window-replaced.png" "$scratch/menu.png" "$sample"

echo "== Copy a folder named Desktop, then Paste into the home folder: the agent refuses."
choose Copy "$elsewhere/Desktop"
dialog "$docs/agent-protected-alert.png" "press 1000" --pick Paste "$scratch/menu.png" "$HOME"

echo "== Move To on Notes.txt: the chooser; Drafts chosen, the window shows Notes.txt gone."
dialog "$docs/agent-chooser.png" "choose $sample/Drafts" \
    --pick "Move To" --after "$scratch/moved.png" "$scratch/menu.png" "$sample" Notes.txt
[[ -e $sample/Drafts/Notes.txt && ! -e $sample/Notes.txt ]] ||
    { echo "Move To did not move Notes.txt" >&2; exit 1; }

echo "== Copy Report.txt, then Paste Alias on the Desktop: the window shows the alias file."
choose Copy "$sample/Report.txt"
"$snapshot" --pick "Paste Alias" --after "$docs/finder-window-alias.png" \
    "$scratch/menu.png" "$HOME/Desktop" 2> "$scratch/snapshot.err" ||
    { cat "$scratch/snapshot.err" >&2; exit 1; }
stop_agents

echo "== The main job with a display: its Finder window on the sample folder."
"$root/scripts/demo.sh" "$build" > "$scratch/demo.out" 2>&1 &
demo=$!
for _ in $(seq 100); do
    xwininfo -root -tree 2> /dev/null | grep -q '"Desktop"' && break
    sleep 0.1
done
sleep 1
"$grab" "$docs/demo-window.png" 640 400
for pid in $(pgrep -P "$demo"); do kill "$pid"; done
wait "$demo" || { cat "$scratch/demo.out" >&2; exit 1; }
grep '^==' "$scratch/demo.out" | sed 's/^/   /'
echo "Pictures in $docs: finder-window-{paste-menu,pasted,replaced,alias}.png," \
    "agent-{warning-panel,protected-alert,chooser}.png, demo-window.png"
