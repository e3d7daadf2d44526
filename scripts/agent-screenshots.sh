#!/usr/bin/env bash
# Pictures of the agent's preferences window, taken on a virtual display (Xvfb) into docs/: the
# user picks Preferences in the Finder stand-in's contextual menu, the plug-in launches the agent
# and sends it the Configure message, and the automation hook (docs/automation.md) takes the
# pictures and answers the window. Also shows that the menu follows the stored ShowSubmenu.
# Uses a scratch home folder and a private session bus.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)

if [[ "${2:-}" != --inside ]]; then
    exec dbus-run-session -- xvfb-run -a -s "-screen 0 800x600x24" "$0" "$build" --inside
fi

scratch=$(mktemp -d /tmp/tondra-agent-screenshots.XXXXXX)
automation=$scratch/automation
mkdir -p "$scratch/home" "$scratch/runtime" "$automation"
chmod 700 "$scratch/runtime"
export HOME=$scratch/home XDG_RUNTIME_DIR=$scratch/runtime QT_QPA_PLATFORM=xcb
export TONDRA_AUTOMATION_DIR=$automation TONDRA_LOG_FILE=${TONDRA_LOG_FILE:-$scratch/agent.log}
finder=$build/bin/finder
item=$HOME/Report.txt
printf 'Quarterly figures\n' > "$item"

agents=()
cleanup() {
    stop_agents 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT

answer() { printf '%s\n' "$@" >> "$automation/answers"; }
shown_count() { [[ -f $automation/shown.jsonl ]] && wc -l < "$automation/shown.jsonl" || echo 0; }
consumed() { [[ -f $automation/answers.consumed ]] && cat "$automation/answers.consumed" || echo 0; }
answers_given() { grep -cv '^$' "$automation/answers" 2>/dev/null || echo 0; }

# The agent runs from the start, launched here: the plug-in looks for a running agent among all
# of the user's processes, and one of another session bus (another test run) would take the
# place of a launch and never hear our message.
start_agent() {
    "$build/PlugIns/TondraCM.plugin/Contents/Resources/TondraAgent.app/Contents/MacOS/TondraAgent" &
    agents+=("$!")
}

# Picks Preferences (1009) on the item, waits for the window, hands it the answers and waits until
# every answer was taken.
preferences() {
    local before
    before=$(shown_count)
    # An agent still starting misses the message: ask again. Tests of other runs on this
    # machine may stop every agent of the user: start ours again.
    for _ in 1 2 3 4 5; do
        kill -0 "${agents[-1]}" 2>/dev/null || start_agent
        "$finder" choose 1009 "$item" > /dev/null 2>&1
        for _ in $(seq 80); do (( $(shown_count) > before )) && break; sleep 0.1; done
        (( $(shown_count) > before )) && break
    done
    (( $(shown_count) > before )) || { echo "the preferences window did not appear" >&2; exit 1; }
    answer "$@"
    for _ in $(seq 100); do (( $(consumed) >= $(answers_given) )) && break; sleep 0.1; done
    sleep 0.3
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
# Ours: the agents started here, and those the plug-in launched, which showed our windows.
stop_agents() {
    agents+=($(python3 -c 'import json, sys
print(" ".join(sorted({str(json.loads(l)["pid"]) for l in open(sys.argv[1]) if l.strip()})))' \
        "$automation/shown.jsonl"))
    for pid in "${agents[@]}"; do
        kill "$pid" 2>/dev/null || true
        while kill -0 "$pid" 2>/dev/null; do sleep 0.1; done
    done
    agents=()
}
stop_agents
LANGUAGE=fr start_agent
LANGUAGE=fr preferences "select mMatrixCutBehavior 2" \
    "screenshot $root/docs/agent-preferences-french.png" "cancel"
echo "Pictures in $root/docs: agent-preferences{,-changed,-french}.png"
