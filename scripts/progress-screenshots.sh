#!/usr/bin/env bash
# Pictures of the agent's progress window and of its report of what a paste could not do, taken
# on a virtual display (Xvfb) into docs/: the user copies items with the Finder stand-in's
# contextual menu and pastes them into a folder; the automation hook (docs/automation.md) takes
# the pictures and answers the windows (Stop, then OK). Uses a scratch home folder and a private
# session bus.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
source "$root/scripts/screenshot-helpers.sh" "${2:-}"

finder=$build/bin/finder
choose() { "$finder" choose "$@" > /dev/null 2>&1; }

# pasted_window PICTURE FOLDER WAIT: pastes into the folder, waits for the agent's window, lets it
# run WAIT seconds, takes its picture and presses its button of tag 1 (Stop, or OK).
pasted_window() {
    local picture=$1 folder=$2 pause=$3 before
    before=$(shown_count)
    choose Paste "$folder"
    wait_for_window "$before" || { echo "no window of the agent came for $picture" >&2; exit 1; }
    sleep "$pause"
    answer "screenshot $picture" "press 1"
    wait_for_answers_taken
}

mkdir -p "$HOME/Films" "$HOME/Archive" "$HOME/Box/Inner"
for n in 1 2 3 4 5 6; do
    dd if=/dev/zero of="$HOME/Films/Holiday $n.mov" bs=1M count=512 status=none
done
printf 'Draft\n' > "$HOME/Draft.txt"
start_agent
sleep 1

echo "== Copy six large films, Paste into Archive: the progress window; Stop."
choose Copy "$HOME/Films/Holiday "{1..6}.mov
pasted_window "$root/docs/agent-progress.png" "$HOME/Archive" 1.5

echo "== Copy a folder and a file that then goes away, Paste into a folder inside the first."
choose Copy "$HOME/Box" "$HOME/Draft.txt"
rm "$HOME/Draft.txt"
pasted_window "$root/docs/agent-failure-report.png" "$HOME/Box/Inner" 0.5
echo "Pictures in $root/docs: agent-progress.png, agent-failure-report.png"
