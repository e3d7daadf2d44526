#!/usr/bin/python3
"""The real Dolphin with Tondra's plug-in, under Xvfb, on a session bus of its own (run it under
dbus-run-session) and a scratch home: Cut picked in the context menu of a selected file in one
window, Paste in the menu of another window's background, entries found by name through the
accessibility tree; then the file is looked for on disk.

Exits 77 (skipped) with the reason when Dolphin, Xvfb, xdotool, pyatspi or the built plug-in is
missing.
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIPPED = 77


def skip(reason):
    print("skipped: " + reason)
    sys.exit(SKIPPED)


def eventually(condition, seconds=30.0):
    deadline = time.monotonic() + seconds
    while True:
        answer = condition()
        if answer or time.monotonic() > deadline:
            return answer
        time.sleep(0.2)


def start_xvfb():
    reader, writer = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(writer), "-screen", "0", "1280x800x24",
                             "-nolisten", "tcp"], pass_fds=[writer],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(writer)
    number = b""
    with os.fdopen(reader, "rb") as report:
        while not number.endswith(b"\n"):
            character = report.read(1)
            if not character:
                break
            number += character
    if not number.strip():
        xvfb.kill()
        raise RuntimeError("Xvfb did not report a display")
    return xvfb, ":" + number.decode().strip()


def scratch_user(root, build):
    home = os.path.join(root, "home")
    runtime = os.path.join(root, "runtime")
    for folder in (home, runtime, os.path.join(home, "Desktop"),
                   os.path.join(home, "Library", "Preferences")):
        os.makedirs(folder)
    os.chmod(runtime, 0o700)
    # No progress window: it would come up over the windows the test drives on a slow machine.
    with open(os.path.join(home, "Library", "Preferences", "com.zindor.TondraAgent.plist"),
              "w") as settings:
        settings.write('<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0">\n<dict>\n'
                       "\t<key>AgentLifeSpan</key>\n\t<real>1</real>\n"
                       "\t<key>ProgressWindowDelay</key>\n\t<real>3600</real>\n"
                       "</dict>\n</plist>\n")
    environment = dict(os.environ)
    environment.update({
        "HOME": home,
        "XDG_RUNTIME_DIR": runtime,
        "XDG_CONFIG_HOME": os.path.join(home, ".config"),
        "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
        "XDG_CACHE_HOME": os.path.join(home, ".cache"),
        "TONDRA_LOG_FILE": os.path.join(root, "agent.log"),
        "TONDRA_FINDER": os.path.join(build, "bin", "finder"),
        "QT_PLUGIN_PATH": os.path.join(build, "hosts", "dolphin", "plugins"),
        "QT_QPA_PLATFORM": "xcb",
        "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
        "QT_ACCESSIBILITY": "1",
        "LANG": "C.UTF-8",
        "LANGUAGE": "en",
        "KDE_FULL_SESSION": "",
    })
    return home, environment


class Desktop:
    """Dolphin's windows as a person at the screen meets them: through X and the accessibility
    tree."""

    def __init__(self, environment):
        self.environment = environment
        self.processes = []
        import pyatspi  # only once DISPLAY and the bus are this test's
        self.pyatspi = pyatspi

    def open_window(self, *arguments):
        self.processes.append(subprocess.Popen(["dolphin", "--new-window", *arguments],
                                               env=self.environment,
                                               stdout=subprocess.DEVNULL,
                                               stderr=subprocess.DEVNULL))

    def x_window(self, title_part):
        def find():
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", title_part],
                                   env=self.environment, capture_output=True, text=True)
            return found.stdout.split()
        windows = eventually(find)
        if not windows:
            raise AssertionError("no Dolphin window named like " + title_part)
        return windows[0]

    def focus(self, title_part):
        window = self.x_window(title_part)
        subprocess.run(["xdotool", "windowfocus", "--sync", window], env=self.environment,
                       check=True)
        time.sleep(0.5)
        return window

    def right_click(self, x, y):
        subprocess.run(["xdotool", "mousemove", "--sync", str(int(x)), str(int(y)), "click", "3"],
                       env=self.environment, check=True)

    def extents(self, accessible):
        box = accessible.queryComponent().getExtents(self.pyatspi.DESKTOP_COORDS)
        return box.x, box.y, box.width, box.height

    def right_click_item(self, name):
        """A right-click on the item of that name in the view, found by the accessibility
        tree (Dolphin names each item of its views by the item's name)."""
        def look():
            found = []
            for application in self.dolphins():
                self.find_any(application, name, found)
            return found
        items = eventually(look, 15)
        if not items:
            raise AssertionError("no item named %r in Dolphin's view:\n%s"
                                 % (name, self.outline()))
        x, y, width, height = self.extents(items[0])
        self.right_click(x + width / 2, y + height / 2)

    def right_click_background(self, title):
        """A right-click on the empty lower part of the view of the window of that title: the
        view fills the middle of the window, above the status bar."""
        def look():
            found = []
            for application in self.dolphins():
                for index in range(application.childCount):
                    window = application.getChildAtIndex(index)
                    if window is not None and window.name == title:
                        found.append(window)
            return found
        windows = eventually(look, 15)
        if not windows:
            raise AssertionError("no Dolphin window named %r:\n%s" % (title, self.outline()))
        x, y, width, height = self.extents(windows[0])
        self.right_click(x + width * 0.6, y + height * 0.75)

    def find_any(self, accessible, name, found, depth=0):
        if accessible is None or depth > 30:
            return
        try:
            if accessible.name == name and accessible.getRole() not in (
                    self.pyatspi.ROLE_FRAME, self.pyatspi.ROLE_PAGE_TAB_LIST,
                    self.pyatspi.ROLE_PAGE_TAB):
                found.append(accessible)
            children = [accessible.getChildAtIndex(index)
                        for index in range(accessible.childCount)]
        except Exception:
            return
        for child in children:
            self.find_any(child, name, found, depth + 1)

    def key(self, *keys):
        subprocess.run(["xdotool", "key", *keys], env=self.environment, check=True)

    def applications(self):
        desktop = self.pyatspi.Registry.getDesktop(0)
        return [desktop.getChildAtIndex(index) for index in range(desktop.childCount)]

    def find_all(self, accessible, name, roles, found, depth=0):
        if accessible is None or depth > 30:
            return
        try:
            if accessible.name == name and accessible.getRole() in roles:
                found.append(accessible)
            children = [accessible.getChildAtIndex(index)
                        for index in range(accessible.childCount)]
        except Exception:  # an object gone meanwhile (a menu closing) has no answers
            return
        for child in children:
            self.find_all(child, name, roles, found, depth + 1)

    def dolphins(self):
        return [application for application in self.applications()
                if application is not None and "dolphin" in (application.name or "").lower()]

    def entries(self, roots, name):
        """Every menu entry (or menu) of that name under the roots."""
        roles = (self.pyatspi.ROLE_MENU_ITEM, self.pyatspi.ROLE_MENU,
                 self.pyatspi.ROLE_POPUP_MENU)
        found = []
        for root in roots:
            self.find_all(root, name, roles, found)
        return found

    def outline(self):
        """The applications on the accessibility bus and the top of Dolphin's trees."""
        lines = []

        def walk(accessible, depth):
            try:
                lines.append("  " * depth + "%s [%s]" % (accessible.name,
                                                         accessible.getRoleName()))
                if depth < 3:
                    for index in range(accessible.childCount):
                        walk(accessible.getChildAtIndex(index), depth + 1)
            except Exception:
                lines.append("  " * depth + "(gone)")
        for application in self.applications():
            if application is None:
                continue
            if application in self.dolphins():
                walk(application, 0)
            else:
                lines.append("%s [application]" % application.name)
        return "\n".join(lines)

    def do(self, entry, wanted):
        actions = entry.queryAction()
        names = [actions.getName(index) for index in range(actions.nActions)]
        for name in wanted:
            if name in names:
                actions.doAction(names.index(name))
                return True
        return False

    def pick(self, submenu, command):
        """Picks the command in the submenu of the context menu that shows. Dolphin has
        entries of its own with the same names (Cut, Paste): only the submenu's count."""
        def command_in_submenu():
            for menu in self.entries(self.dolphins(), submenu):
                inner = self.entries([menu], command)
                if inner:
                    return inner[0]
            return None
        menus = eventually(lambda: self.entries(self.dolphins(), submenu), 15)
        if not menus:
            raise AssertionError("no menu entry named %s; what the accessibility tree shows:\n%s"
                                 % (submenu, self.outline()))
        entry = command_in_submenu()
        if entry is None:
            # A submenu may list its entries only once it was opened.
            self.do(menus[0], ("showMenu", "ShowMenu", "press", "Press"))
            entry = eventually(command_in_submenu, 15)
        if entry is None:
            raise AssertionError("no entry %s in the %s submenu" % (command, submenu))
        if not self.do(entry, ("press", "Press", "click", "activate")):
            entry.queryAction().doAction(0)
        # Triggering an entry does not close the menu around it.
        time.sleep(0.5)
        self.key("Escape", "Escape", "Escape")

    def close(self):
        for process in self.processes:
            if process.poll() is None:
                process.terminate()
        for process in self.processes:
            try:
                process.wait(10)
            except subprocess.TimeoutExpired:
                process.kill()


def stop_agents(home):
    """Ends the agents that this user's commands launched (found by their HOME)."""
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open("/proc/%s/environ" % pid, "rb") as environ:
                variables = environ.read().split(b"\0")
            with open("/proc/%s/comm" % pid) as comm:
                name = comm.read().strip()
        except OSError:
            continue
        if name == "TondraAgent" and ("HOME=" + home).encode() in variables:
            os.kill(int(pid), signal.SIGTERM)


def agent_log(environment):
    try:
        with open(environment["TONDRA_LOG_FILE"]) as log:
            return log.read()
    except OSError:
        return "(none)"


def main():
    build = os.environ.get("TONDRA_BUILD_DIR", "")
    plugin = os.path.join(build, "hosts", "dolphin", "plugins", "kf5", "kfileitemaction",
                          "tondrafileitemaction.so")
    for program in ("dolphin", "Xvfb", "xdotool"):
        if not shutil.which(program):
            skip(program + " is not installed")
    if not os.path.isfile(plugin):
        skip("the Dolphin plug-in is not built (KF5 KIO's development files are missing)")
    if not os.environ.get("DBUS_SESSION_BUS_ADDRESS"):
        skip("no session bus: run under dbus-run-session")
    try:
        import pyatspi  # noqa: F401
    except ImportError:
        skip("python3-pyatspi is not installed")

    root = tempfile.mkdtemp(prefix="tondra-dolphin.")
    xvfb = None
    desktop = None
    home = ""
    try:
        home, environment = scratch_user(root, build)
        xvfb, display = start_xvfb()
        environment["DISPLAY"] = display
        os.environ.update({"DISPLAY": display})
        work = os.path.join(home, "Work")
        target = os.path.join(home, "Target")
        os.makedirs(work)
        os.makedirs(target)
        report = os.path.join(work, "Report 'one' \"two\".txt")
        with open(report, "w") as file:
            file.write("quarterly")

        desktop = Desktop(environment)
        desktop.open_window("--select", report)
        desktop.focus("Work")
        desktop.right_click_item(os.path.basename(report))
        desktop.pick("Tondra", "Cut")
        pasteboard = os.path.join(environment["XDG_RUNTIME_DIR"], "tondra-pasteboards",
                                  "pb-com.zindor.TondraCM")
        assert eventually(lambda: os.path.exists(pasteboard)), "Cut did not fill the clipboard"

        desktop.open_window(target)
        desktop.focus("Target")
        desktop.right_click_background("Target")
        desktop.pick("Tondra", "Paste")
        pasted = os.path.join(target, os.path.basename(report))
        assert eventually(lambda: os.path.exists(pasted) and not os.path.exists(report)), \
            "Paste did not move the file; the agent's log:\n" + agent_log(environment)
        with open(pasted) as file:
            assert file.read() == "quarterly"
        print("passed: Cut in one Dolphin window, Paste on another's background")
        return 0
    finally:
        if desktop:
            desktop.close()
        if home:
            stop_agents(home)
        if xvfb:
            xvfb.terminate()
            xvfb.wait()
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
