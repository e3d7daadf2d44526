#!/usr/bin/env bash
# The main job: shows what the system does on this machine.
#
# With a display, it opens a Finder window on a sample folder: right-click the items, the
# folders or the window's background to use the Tondra menu. Without one, it is a short narrated
# demonstration on the command line: each step is a contextual click made with `finder choose`,
# the agent does the work, and the files are shown after each step.
#
# Everything happens for a user of its own: a scratch home folder (so the settings, the private
# clipboard and the contextual-menu folder of the person running it are left alone) and, when
# no session bus runs, a session bus of its own. All is removed at the end.
set -euo pipefail
build=$(cd "${1:?usage: demo.sh BUILD_DIR}" && pwd)
finder="$build/bin/finder"
agent_program="$build/PlugIns/TondraCM.plugin/Contents/Resources/TondraAgent.app/Contents/MacOS/TondraAgent"

# The plug-in and the agent meet on the session bus.
if ! dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
    org.freedesktop.DBus.GetId >/dev/null 2>&1; then
    if [[ -n ${TONDRA_DEMO_OWN_BUS:-} ]]; then
        echo "demo: the session bus started for the demonstration does not answer" >&2
        exit 1
    fi
    echo "(no session bus runs: starting one for the demonstration)"
    TONDRA_DEMO_OWN_BUS=1 exec dbus-run-session -- "$0" "$@"
fi

demo=$(mktemp -d /tmp/tondra-demo.XXXXXX)
export HOME="$demo/home"
export XDG_RUNTIME_DIR="$demo/runtime"
export XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache" XDG_DATA_HOME="$HOME/.local/share"
export TONDRA_LOG_FILE="$demo/agent.log"
mkdir -p "$HOME/Library/Contextual Menu Items" "$HOME/Library/Preferences" "$HOME/Desktop"
mkdir -m 700 "$XDG_RUNTIME_DIR"
# The agent quits after half a minute of idleness instead of five.
cat >"$HOME/Library/Preferences/com.zindor.TondraAgent.plist" <<'PLIST'
<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
	<key>AgentLifeSpan</key>
	<real>0.5</real>
</dict>
</plist>
PLIST

serving_finder=
# The agents this demonstration launched: those running the build's agent with its home.
demo_agents() {
    local proc pid
    for proc in /proc/[0-9]*; do
        [[ $(readlink "$proc/exe" 2>/dev/null) == "$agent_program" ]] || continue
        tr '\0' '\n' <"$proc/environ" 2>/dev/null | grep -qxF "HOME=$HOME" || continue
        pid=${proc#/proc/}
        echo "$pid"
    done
}
clean_up() {
    local pid
    [[ -n $serving_finder ]] && kill "$serving_finder" 2>/dev/null && wait "$serving_finder" 2>/dev/null
    for pid in $(demo_agents); do
        kill "$pid" 2>/dev/null || true
    done
    rm -rf "$demo"
}
trap clean_up EXIT

desk="$HOME/Desktop"
mkdir -p "$desk/Inbox" "$desk/Archive" "$desk/Shortcuts"
echo "Quarterly figures" >"$desk/Inbox/Report.txt"
echo "Ideas for the next release" >"$desk/Inbox/Notes.txt"
echo "Last year's figures" >"$desk/Archive/Old Report.txt"

has_display() {
    [[ -n ${DISPLAY:-} || -n ${WAYLAND_DISPLAY:-} ]] || return 1
    [[ ${QT_QPA_PLATFORM:-} != offscreen && ${QT_QPA_PLATFORM:-} != minimal ]] || return 1
    "$finder" --help 2>&1 | grep -qE '^ *window'
}

if has_display; then
    echo "== A Finder window on $desk: right-click items, folders or the window's background"
    echo "== to see the Tondra menu; Cut there, then Paste on a folder. Close the window to end."
    # The plug-in's diagnostics (standard output) are kept out of the way.
    "$finder" window "$desk" "$desk/Inbox" >"$demo/finder.out"
    exit 0
fi

# Without a display the agent's dialogs draw off screen, and the automation hook answers them
# the way a person would click (docs/automation.md).
export QT_QPA_PLATFORM=offscreen
export TONDRA_AUTOMATION_DIR="$demo/automation"
mkdir -p "$TONDRA_AUTOMATION_DIR"

# The Finder stand-in serves as the scripting target: the agent asks it for comments and tells
# it which folders changed.
"$finder" --window "$desk" serve >"$demo/finder.out" 2>&1 &
serving_finder=$!

comment_of() {
    python3 -c 'import os, sys
try:
    print(os.getxattr(sys.argv[1], "user.xdg.comment").decode())
except OSError:
    print("(none)")' "$1"
}

# until_true SECONDS COMMAND...: waits for the file system to show the agent's work.
until_true() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        if ((SECONDS >= deadline)); then
            echo "   (not done after a while: see the agent's log below)"
            sed 's/^/   log: /' "$TONDRA_LOG_FILE" 2>/dev/null | tail -5
            return 0
        fi
        sleep 0.2
    done
}

# The command as it can be pasted into a shell (in the sample folder, with the settings shown
# at the start). The sample folder is the Desktop, the Finder's window when none is named.
print_command() {
    printf '   $'
    printf ' %q' "$@"
    printf '\n'
}

show() {
    print_command ls -l "$@"
    ls -l "$@" | sed 's/^/   /'
}

# The plug-in's own diagnostics go to the Finder's standard error: kept out of the way.
show_menu() {
    print_command "$finder" menu "$@"
    "$finder" menu "$@" 2>>"$demo/finder.err" | sed 's/^/   /'
}

# Why the agent is not there, in plain words, and the end of the demonstration: every step
# after this one needs it.
agent_missing() {
    echo
    echo "demo: $1" >&2
    if [[ -s $TONDRA_LOG_FILE ]]; then
        echo "demo: the end of its log ($TONDRA_LOG_FILE):" >&2
        tail -5 "$TONDRA_LOG_FILE" | sed 's/^/demo:   /' >&2
    else
        echo "demo: it logged nothing. Run it by hand to see why it does not start:" >&2
        printf 'demo:   %q\n' "$agent_program" >&2
    fi
    exit 1
}

# Cut and Copy launch the agent without waiting for it; it must be running a moment later.
expect_agent() {
    if grep -q 'Unable to launch TondraAgent' "$demo/choose.out"; then
        agent_missing "the agent (TondraAgent) could not be launched, so nothing can be pasted."
    fi
    local deadline=$((SECONDS + 10))
    until [[ -n $(demo_agents) ]]; do
        ((SECONDS < deadline)) || agent_missing "the agent (TondraAgent) did not start, so nothing can be pasted."
        sleep 0.2
    done
}

choose() {
    print_command "$finder" choose "$@"
    local status=0
    "$finder" choose "$@" >"$demo/choose.out" 2>"$demo/choose.err" || status=$?
    # What the plug-in printed (a message it could not hand on is named there).
    sed 's/^/   /' "$demo/choose.out"
    ((status == 0)) && return 0
    if grep -q 'could not hand' "$demo/choose.err"; then
        agent_missing "the agent could not be reached: $(cat "$demo/choose.err")"
    fi
    # Shown and passed over: the rest of the demonstration still runs.
    sed 's/^/   (refused) /' "$demo/choose.err"
}

step=0
say() {
    step=$((step + 1))
    echo
    echo "== $step. $*"
}

echo "== Tondra on the command line. The Finder stand-in hosts the plug-in; each step is a"
echo "== right-click on some items followed by a pick in the menu. The commands shown run in the"
echo "== sample folder, for a user of the demonstration's own; in a shell, while it runs:"
printf '   $ export'
for variable in HOME XDG_RUNTIME_DIR XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_HOME TONDRA_LOG_FILE \
    TONDRA_AUTOMATION_DIR QT_QPA_PLATFORM DBUS_SESSION_BUS_ADDRESS; do
    if [[ -n ${!variable:-} ]]; then
        printf ' %s=%q' "$variable" "${!variable}"
    fi
done
printf '\n'
print_command cd "$desk"
cd "$desk"
show Inbox Archive Shortcuts

say "Right-click two documents in Inbox: the menu the plug-in offers."
show_menu Inbox/Report.txt Inbox/Notes.txt

setfattr_comment() {
    python3 -c 'import os, sys; os.setxattr(sys.argv[1], "user.xdg.comment", sys.argv[2].encode())' "$1" "$2"
}
setfattr_comment Inbox/Report.txt "Send to the board on Friday"
say "Report.txt has a Finder comment. Cut both documents: the plug-in writes them to the"
echo "   private clipboard and launches the agent."
echo "   comment of Inbox/Report.txt: $(comment_of Inbox/Report.txt)"
choose Cut Inbox/Report.txt Inbox/Notes.txt
expect_agent

say "Right-click the folder Archive: Paste is offered now."
show_menu Archive

say "Paste into Archive: the agent moves the cut items there, comments included."
choose Paste Archive
until_true 30 test -e Archive/Notes.txt -a ! -e Inbox/Notes.txt
show Inbox Archive
echo "   comment of Archive/Report.txt: $(comment_of Archive/Report.txt)"

say "Copy Archive/Report.txt, then Paste into Inbox: a copy, the original stays."
choose Copy Archive/Report.txt
choose Paste Inbox
until_true 30 test -e Inbox/Report.txt
show Inbox Archive

say "Paste Alias into Shortcuts: a Finder alias file that points at the copied item (its"
echo "   resource fork and Finder information live in the AppleDouble file ._Report.txt)."
choose "Paste Alias" Shortcuts
until_true 30 test -e Shortcuts/Report.txt
print_command ls -la Shortcuts
ls -la Shortcuts | grep -v ' \.\.\?$' | sed 's/^/   /'

say "A conflict: Inbox has a Notes.txt of its own again. Copy Archive/Notes.txt and Paste it"
echo "   into Inbox: an item of that name exists there, so the agent asks before replacing it."
echo "Ideas, first draft" >Inbox/Notes.txt
echo "Ideas, revised" >Archive/Notes.txt
echo "   Inbox/Notes.txt: $(cat Inbox/Notes.txt)    Archive/Notes.txt: $(cat Archive/Notes.txt)"
choose Copy Archive/Notes.txt
echo "   (the demonstration answers the question by clicking \"Replace\")"
printf '   $ echo %q >>%q\n' "press 1" "$TONDRA_AUTOMATION_DIR/answers"
echo "press 1" >>"$TONDRA_AUTOMATION_DIR/answers"
choose Paste Inbox
until_true 30 grep -q "revised" Inbox/Notes.txt
python3 - "$TONDRA_AUTOMATION_DIR/shown.jsonl" <<'PYTHON' | sed 's/^/   /'
import json, sys
try:
    lines = open(sys.argv[1], encoding="utf-8").read().splitlines()
except OSError:
    lines = []
for line in lines:
    window = json.loads(line)
    buttons = " / ".join(button["title"] for button in window.get("buttons", []))
    texts = " ".join(window.get("texts", [])) or window.get("messageText", "")
    print(f"the agent asked: {texts}  [{buttons}]")
PYTHON
echo "   Inbox/Notes.txt now: $(cat Inbox/Notes.txt)"

echo
echo "== Done. The agent quits by itself after its idle time; this demonstration stops it and"
echo "== removes its sample folder now."
