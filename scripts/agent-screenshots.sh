#!/usr/bin/env bash
# Pictures of the agent's preferences window, taken on a virtual display (Xvfb) into docs/: the
# user picks Preferences in the Finder stand-in's contextual menu, the plug-in launches the agent
# and sends it the Configure message, and the automation hook (docs/automation.md) takes the
# pictures and answers the window. Also shows that the menu follows the stored ShowSubmenu.
# Uses a scratch home folder and a private session bus.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
source "$root/scripts/screenshot-helpers.sh" "${2:-}"

finder=$build/bin/finder
item=$HOME/Report.txt
printf 'Quarterly figures\n' > "$item"

# Picks Preferences (1009) on the item, waits for the window, hands it the answers and waits until
# every answer was taken. The agent runs from the start, launched here.
preferences() {
    local before
    before=$(shown_count)
    # An agent still starting misses the message: ask again. Tests of other runs on this
    # machine may stop every agent of the user: start ours again.
    for _ in 1 2 3 4 5; do
        kill -0 "${started[-1]}" 2>/dev/null || start_agent
        "$finder" choose 1009 "$item" > /dev/null 2>&1
        wait_for_window "$before" && break
    done
    wait_for_window "$before" || { echo "the preferences window did not appear" >&2; exit 1; }
    answer "$@"
    wait_for_answers_taken
}

start_agent
echo "== The menu before: the commands sit in a submenu."
"$finder" menu "$item" 2>/dev/null
preferences "screenshot $root/docs/agent-preferences.png" \
    "select mMatrixCutBehavior 1" "check mSwitchSubmenu 0" \
    "screenshot $root/docs/agent-preferences-changed.png" "press 1"
echo "== Confirmed: ShowSubmenu 0, CutBehavior 1. The menu now stands flat."
"$finder" menu "$item" 2>/dev/null
# A new agent, launched in French, for the French picture.
stop_agents
LANGUAGE=fr start_agent
LANGUAGE=fr preferences "select mMatrixCutBehavior 2" \
    "screenshot $root/docs/agent-preferences-french.png" "cancel"
echo "Pictures in $root/docs: agent-preferences{,-changed,-french}.png"
