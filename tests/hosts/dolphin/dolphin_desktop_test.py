#!/usr/bin/python3
"""The real Dolphin with Tondra's plug-in installed as a person installs it (./tondra install's
scripts/install-extensions.sh), on a private X display, session bus (run it under
dbus-run-session) and scratch home. The context menu is opened from the keyboard on a file
selected in one window and by a right-click on another window's background; Tondra's entries
are picked by name through the accessibility tree; then the files are looked at on disk.

Ends with status 77 (skipped), saying why, when Dolphin, the plug-in or the tools that drive
the desktop are missing.

Two habits of Qt 5's accessibility bridge shape the test. It leaves popup windows out of an
application's accessible children: an open context menu is found only through the event that
says it is showing, so the test listens for those events. And a program started once the
accessibility bus runs joins it only through the display's AT_SPI_BUS root-window property,
which a desktop session's bus launcher sets and this bare display lacks (without it the
program's bridge starts before it has the bus, and stays off it): the test sets it.
"""

import os
import shutil
import subprocess
import sys
import time
import unittest

# The scratch user and the driving tools are those of the GTK file managers' desktop tests.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "gtk"))

import scratch_user  # noqa: E402
from scratch_user import ScratchUser, eventually  # noqa: E402
from desktop import walk, xdotool  # noqa: E402

PLUGIN = os.path.join("hosts", "dolphin", "plugins", "kf5", "kfileitemaction",
                      "tondrafileitemaction.so")

user = None


def children(node):
    """The accessible children of node that are still there."""
    found = []
    try:
        for index in range(node.childCount):
            child = node.getChildAtIndex(index)
            if child is not None:
                found.append(child)
    except Exception:
        pass
    return found


def has_state(node, state):
    try:
        return node.getState().contains(state)
    except Exception:
        return False


class Desktop:
    """Dolphin's windows as a person at the screen meets them: through X and the
    accessibility tree, with the context menus that Dolphin shows."""

    def __init__(self, log_path):
        import pyatspi
        from gi.repository import GLib

        self.pyatspi = pyatspi
        self.context = GLib.MainContext.default()
        self.log = open(log_path, "ab")
        self.processes = []
        self.shown_menus = []
        pyatspi.Registry.registerEventListener(self.on_showing, "object:state-changed:showing")
        self.pump()

    def on_showing(self, event):
        try:
            if event.detail1 and event.source.getRole() == self.pyatspi.ROLE_POPUP_MENU:
                self.shown_menus.append(event.source)
        except Exception:  # a menu gone before its event came
            pass

    def pump(self):
        """Hands the accessibility events that came to on_showing."""
        while self.context.iteration(False):
            pass

    def wait(self, condition, seconds):
        return eventually(condition, seconds=seconds, between=self.pump)

    def open_window(self, *arguments):
        self.processes.append(subprocess.Popen(["dolphin", "--new-window"] + list(arguments),
                                               stdin=subprocess.DEVNULL, stdout=self.log,
                                               stderr=subprocess.STDOUT,
                                               start_new_session=True))

    def frame(self, title):
        """The accessible window of that title, in any Dolphin process (each window opened
        here is a process of its own)."""
        desktop = self.pyatspi.Registry.getDesktop(0)
        for index in range(desktop.childCount):
            try:
                application = desktop.getChildAtIndex(index)
                if application is None or application.name != "dolphin":
                    continue
                for inner in range(application.childCount):
                    window = application.getChildAtIndex(inner)
                    if window is not None and window.name == title:
                        return window
            except Exception:
                continue
        return None

    def view(self, title):
        """The item view of the window of that title: the table of its items."""
        window = self.frame(title)
        for node in walk(window):
            try:
                if node.getRole() == self.pyatspi.ROLE_TABLE and has_state(
                        node, self.pyatspi.STATE_SHOWING):
                    return node
            except Exception:
                continue
        return None

    def focus(self, title):
        """Waits for the window of that title and gives it the keyboard. No window manager
        runs: the window is raised and focused through X itself."""
        found = []

        def shown():
            found[:] = xdotool("search", "--onlyvisible", "--name", "^%s$" % title)
            return bool(found) and self.view(title) is not None

        if not self.wait(shown, 90):
            raise AssertionError("no Dolphin window titled %r\n%s" % (title, self.log_text()))
        window = found[-1]
        xdotool("windowmove", window, "0", "0")
        xdotool("windowraise", window)
        xdotool("windowfocus", "--sync", window)
        time.sleep(0.5)
        return window

    def wait_until_selected(self, title, name):
        """Waits until the window's view lists the item of that name selected: a key pressed
        before would open the menu of the folder instead."""

        def selected():
            return any(node.name == name and has_state(node, self.pyatspi.STATE_SELECTED)
                       for node in walk(self.view(title)))

        if not self.wait(selected, 60):
            raise AssertionError("the window %r shows no %r selected\n%s"
                                 % (title, name, self.log_text()))

    def open_menu(self, opening, submenu, entry, attempts=5):
        """Opens a context menu by opening() until it holds submenu > entry, and returns that
        entry. A menu opened before the window has settled (its folder listed, the plug-in's
        answer come) may lack it: it is closed for another try."""
        for _ in range(attempts):
            self.pump()
            self.shown_menus = []
            opening()
            found = []

            def holds_entry():
                found[:] = self.entries_in_shown_menus(submenu, entry)
                return bool(found)

            if self.wait(holds_entry, 15):
                return found[0]
            xdotool("key", "Escape")
            time.sleep(0.5)
        raise AssertionError("no context menu with %s > %s came; the menus shown: %r\n%s"
                             % (submenu, entry, self.shown_menu_names(), self.log_text()))

    def entries_in_shown_menus(self, submenu, entry):
        """The entries of that name in the submenu of that name of the menus shown. Dolphin
        has entries of its own named like Tondra's (Cut, Paste): only the submenu's count."""
        found = []
        for menu in self.shown_menus:
            for item in children(menu):
                if item.name != submenu:
                    continue
                for inner_menu in children(item):
                    found += [inner for inner in children(inner_menu)
                              if inner.name == entry]
        return found

    def shown_menu_names(self):
        return [[item.name for item in walk(menu) if item is not menu]
                for menu in self.shown_menus]

    def choose(self, entry):
        """Activates the menu entry as a click on it does, and closes the menu around it,
        which stays open when an entry is activated from the accessibility tree."""
        actions = entry.queryAction()
        names = [actions.getName(index) for index in range(actions.nActions)]
        if "Press" not in names:
            raise AssertionError("the entry %r cannot be pressed: %r" % (entry.name, names))
        actions.doAction(names.index("Press"))
        time.sleep(0.3)
        xdotool("key", "Escape")
        time.sleep(0.3)

    def menu_of_selection(self, submenu, entry):
        """The context menu of the focused window's selection, opened from the keyboard."""
        return self.open_menu(lambda: xdotool("key", "Menu"), submenu, entry)

    def menu_of_background(self, title, submenu, entry):
        """The context menu of the window's background: a right-click on the lower right of
        its view, below and beside the few items of the test's folders."""

        def right_click():
            box = self.view(title).queryComponent().getExtents(self.pyatspi.DESKTOP_COORDS)
            xdotool("mousemove", "--sync", str(box.x + box.width * 3 // 4),
                    str(box.y + box.height * 3 // 4), "click", "3")

        return self.open_menu(right_click, submenu, entry)

    def log_text(self):
        self.log.flush()
        with open(self.log.name, errors="replace") as log:
            return log.read()[-3000:]

    def stop(self):
        self.pyatspi.Registry.deregisterEventListener(self.on_showing,
                                                      "object:state-changed:showing")
        for process in self.processes:
            if process.poll() is None:
                os.killpg(process.pid, 15)
        for process in self.processes:
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                os.killpg(process.pid, 9)
                process.wait()
        self.processes = []
        self.log.close()


def pasteboard():
    return os.path.join(user.runtime, "tondra-pasteboards", "pb-com.zindor.TondraCM")


class DolphinDesktopTest(unittest.TestCase):
    def setUp(self):
        user.clear_clipboard()
        self.desktop = Desktop(os.path.join(user.root, "dolphin.log"))

    def tearDown(self):
        self.desktop.stop()

    def cut_or_copy_then_paste(self, command, source_name, target_name):
        """command (Cut or Copy) in the menu of a file selected in one window, Paste in the
        menu of another window's background; the paths of the file and of the pasted one."""
        source = user.make_folder(source_name)
        report = user.make_file(os.path.join(source_name, "Report 'one' \"two\".txt"),
                                "quarterly\n")
        user.make_file(os.path.join(source_name, "Minutes.txt"))
        target = user.make_folder(target_name)
        name = os.path.basename(report)

        self.desktop.open_window("--select", report)
        self.desktop.focus(source_name)
        self.desktop.wait_until_selected(source_name, name)
        self.desktop.choose(self.desktop.menu_of_selection("Tondra", command))
        self.assertTrue(eventually(lambda: os.path.exists(pasteboard())),
                        "%s did not reach the clipboard\n%s" % (command, user.log()))
        self.assertTrue(os.path.exists(report), "%s changed the file itself" % command)

        self.desktop.open_window(target)
        self.desktop.focus(target_name)
        self.desktop.choose(self.desktop.menu_of_background(target_name, "Tondra", "Paste"))
        return report, os.path.join(target, name)

    def test_cut_in_one_window_and_paste_on_another_windows_background_moves_the_file(self):
        report, pasted = self.cut_or_copy_then_paste("Cut", "Work", "Archive")
        self.assertTrue(eventually(lambda: os.path.exists(pasted) and not os.path.exists(report)),
                        "not moved:\n" + user.log())
        with open(pasted) as file:
            self.assertEqual(file.read(), "quarterly\n")
        self.assertNotIn("Unable", user.log())

    def test_copy_in_one_window_and_paste_on_another_windows_background_copies_the_file(self):
        report, pasted = self.cut_or_copy_then_paste("Copy", "Drafts", "Shared")
        self.assertTrue(eventually(lambda: os.path.exists(pasted)), "not copied:\n" + user.log())
        for path in (report, pasted):
            with open(path) as file:
                self.assertEqual(file.read(), "quarterly\n")
        self.assertNotIn("Unable", user.log())


def missing_tools():
    """Why Dolphin cannot be driven here, or None."""
    for program in ("dolphin", "Xvfb", "xdotool", "xprop", "dbus-update-activation-environment"):
        if not shutil.which(program):
            return program + " is not installed"
    if not os.path.isfile(os.path.join(scratch_user.build_folder(), PLUGIN)):
        return "the Dolphin plug-in is not built (KF5 KIO's development files are missing)"
    if not os.environ.get("DBUS_SESSION_BUS_ADDRESS"):
        return "no session bus: run under dbus-run-session"
    try:
        import pyatspi  # noqa: F401
    except ImportError:
        return "python3-pyatspi is not installed"
    return None


def start_accessibility_bus():
    """Starts the accessibility bus for the scratch user and display, and publishes it on the
    display as a desktop session does. The services the session bus starts (the accessibility
    bus, KDE's daemons) see the scratch user: the accessibility bus's socket lies in the
    scratch runtime folder, not in one shared with other sessions of the machine."""
    from gi.repository import Gio, GLib

    subprocess.run(["dbus-update-activation-environment", "HOME", "XDG_RUNTIME_DIR",
                    "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "DISPLAY", "LANG",
                    "LANGUAGE"], check=True, capture_output=True)
    session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    reply = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress",
                              None, GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, 30000, None)
    address = reply.unpack()[0]
    subprocess.run(["xprop", "-root", "-f", "AT_SPI_BUS", "8s", "-set", "AT_SPI_BUS", address],
                   check=True, capture_output=True)


def main():
    global user
    reason = missing_tools()
    if reason:
        scratch_user.skip_unless(reason)
    user = ScratchUser(with_display=True)
    status = 1
    try:
        user.write_agent_settings(show_submenu=True)
        print(user.install_extensions(), end="", flush=True)
        os.environ.update({
            "QT_QPA_PLATFORM": "xcb",
            # Where the install puts the plug-in, on the plug-in path as the next log-in sets.
            "QT_PLUGIN_PATH": os.path.join(user.home, ".local", "lib", "qt5", "plugins"),
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            "LANGUAGE": "en",
        })
        start_accessibility_bus()
        result = unittest.main(exit=False, verbosity=2).result
        status = 0 if result.wasSuccessful() else 1
    finally:
        user.stop_and_exit(status)


if __name__ == "__main__":
    main()
