# Sourced by the scripts that take the docs' pictures on a virtual display: a scratch user of
# their own, and the automation hook (docs/automation.md) by which they see the agent's windows
# and answer them. Expects `build` (the build tree) to be set; sourced with the script's second
# argument: the script runs again inside a private session bus and a virtual display, with the
# build tree and --inside as its arguments, unless that argument is --inside.
if [[ "${1:-}" != --inside ]]; then
    exec dbus-run-session -- xvfb-run -a -s "-screen 0 800x600x24" "$0" "$build" --inside
fi

# A scratch home, runtime folder and automation folder, removed at the end with every agent the
# script started or saw.
scratch=$(mktemp -d /tmp/tondra-screenshots.XXXXXX)
automation=$scratch/automation
mkdir -p "$scratch/home" "$scratch/runtime" "$automation"
chmod 700 "$scratch/runtime"
export HOME=$scratch/home XDG_RUNTIME_DIR=$scratch/runtime QT_QPA_PLATFORM=xcb
export TONDRA_AUTOMATION_DIR=$automation TONDRA_LOG_FILE=${TONDRA_LOG_FILE:-$scratch/agent.log}
agent_program=$build/PlugIns/TondraCM.plugin/Contents/Resources/TondraAgent.app/Contents/MacOS/TondraAgent
started=()

# The agents started here, and those the plug-in launched, which showed our windows.
stop_agents() {
    local pid
    if [[ -f $automation/shown.jsonl ]]; then
        started+=($(python3 -c 'import json, sys
print(" ".join(sorted({str(json.loads(l)["pid"]) for l in open(sys.argv[1]) if l.strip()})))' \
            "$automation/shown.jsonl"))
    fi
    for pid in "${started[@]}"; do
        kill "$pid" 2>/dev/null || true
        while kill -0 "$pid" 2>/dev/null; do sleep 0.1; done
    done
    started=()
}
screenshots_cleanup() {
    stop_agents 2>/dev/null || true
    rm -rf "$scratch"
}
trap screenshots_cleanup EXIT

answer() { printf '%s\n' "$@" >> "$automation/answers"; }
shown_count() { [[ -f $automation/shown.jsonl ]] && wc -l < "$automation/shown.jsonl" || echo 0; }
consumed() { [[ -f $automation/answers.consumed ]] && cat "$automation/answers.consumed" || echo 0; }
answers_given() { grep -cv '^$' "$automation/answers" 2>/dev/null || echo 0; }

# wait_for_window COUNT: until more than COUNT windows were shown (at most 8 s); fails after.
wait_for_window() {
    for _ in $(seq 80); do (( $(shown_count) > $1 )) && return 0; sleep 0.1; done
    (( $(shown_count) > $1 ))
}

# Until every answer written was taken (at most 10 s), and the window had a moment to go.
wait_for_answers_taken() {
    for _ in $(seq 100); do (( $(consumed) >= $(answers_given) )) && break; sleep 0.1; done
    sleep 0.3
}

# Starts an agent here, remembered for the end.
start_agent() {
    "$agent_program" &
    started+=("$!")
}
