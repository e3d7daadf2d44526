#!/usr/bin/env bash
# Takes docs/nautilus-tondra-menu.png: GNOME Files with Tondra's extension installed, its
# contextual menu opened on a folder after a Cut elsewhere, and the Tondra submenu shown.
# Runs on a virtual display with a scratch home and a session bus of its own, as the desktop
# tests do (tests/hosts/gtk/desktop.py drives the file manager).
#
#   scripts/gtk-screenshots.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:?usage: gtk-screenshots.sh BUILD_DIR}" && pwd)
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export TONDRA_BUILD_DIR=$build
exec dbus-run-session -- /usr/bin/python3 - "$root" <<'PYTHON'
import os
import subprocess
import sys
import time

root = sys.argv[1]
sys.path.insert(0, os.path.join(root, "tests", "hosts", "gtk"))
import scratch_user
from scratch_user import ScratchUser

user = ScratchUser(with_display=True)
manager = None
try:
    import desktop
    scratch_user.skip_unless(desktop.missing_tools("nautilus"))
    user.own_session_bus()
    user.install_extensions()
    user.write_agent_settings(show_submenu=True)
    work = user.make_folder("Work")
    for name in ("Budget 2027.ods", "Minutes.txt", "Report.txt"):
        user.make_file(os.path.join("Work", name))
    projects = user.make_folder("Work/Projects")
    user.make_folder("Work/Archive")
    cut = user.make_file("Inbox/Invoice.pdf")
    status, _, err = user.finder("--window", os.path.dirname(cut), "choose", "Cut", "--", cut)
    if status != 0:
        sys.exit("the Cut failed: " + err)

    manager = desktop.FileManager("nautilus", "org.gnome.Nautilus", ["--select", projects],
                                  os.path.join(user.root, "nautilus.log"), False)
    manager.focus("Work")
    manager.wait_for_item("Projects")
    manager.open_context_menu(showing="Tondra")
    manager.pick("Tondra")
    time.sleep(1)
    picture = os.path.join(root, "docs", "nautilus-tondra-menu.png")
    subprocess.run([os.path.join(os.environ["TONDRA_BUILD_DIR"], "tests", "ScreenGrab"),
                    picture, "1000", "560"], check=True,
                   env=dict(os.environ, QT_QPA_PLATFORM="xcb"))
    print("wrote " + picture)
finally:
    if manager:
        manager.stop()
    user.stop()
PYTHON
