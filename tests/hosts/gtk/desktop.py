"""A file manager run for real on the scratch user's X display, driven as a person drives it:
windows opened on folders, the contextual menu opened from the keyboard (Shift+F10) or with a
right-click (both through xdotool), and entries picked by name through the accessibility tree
(AT-SPI, pyatspi).
"""

import importlib.util
import os
import shutil
import subprocess
import time

from scratch_user import eventually


def missing_tools(*file_managers):
    """Why the desktop, with these file managers' programs, cannot be driven here, or None."""
    for program in ("Xvfb", "xdotool") + file_managers:
        if shutil.which(program) is None:
            return "%s is not installed" % program
    if importlib.util.find_spec("pyatspi") is None:
        return "python3-pyatspi is not installed"
    return None


def xdotool(*arguments):
    done = subprocess.run(["xdotool"] + list(arguments), capture_output=True, text=True)
    return done.stdout.split()


class FileManager:
    """One file manager process and what it shows in the accessibility tree."""

    def __init__(self, program, application_name, arguments, log_path, states_showing=True):
        self.application_name = application_name
        # GTK 3 says which menus are shown (its menu bar holds the extensions' items too);
        # GTK 4 builds a popover's entries only while it is shown, and says nothing.
        self.states_showing = states_showing
        self.log = open(log_path, "ab")
        self.process = subprocess.Popen([program] + arguments, stdin=subprocess.DEVNULL,
                                        stdout=self.log, stderr=subprocess.STDOUT,
                                        start_new_session=True)

    def application(self):
        import pyatspi
        desktop = pyatspi.Registry.getDesktop(0)
        for index in range(desktop.childCount):
            try:
                application = desktop.getChildAtIndex(index)
            except Exception:  # an application leaving the bus meanwhile
                continue
            if application is not None and application.name == self.application_name:
                return application
        return None

    def open_window(self, program_and_arguments, title):
        """Asks the running file manager for a window (its own command line, which reaches
        the running process) and focuses it; its X window ID."""
        subprocess.run(program_and_arguments, stdin=subprocess.DEVNULL, stdout=self.log,
                       stderr=subprocess.STDOUT, timeout=60)
        return self.focus(title)

    def focus(self, title):
        """Waits for a window of that title and gives it the keyboard; its X window ID."""
        found = []

        def shown():
            found[:] = xdotool("search", "--onlyvisible", "--name", "^%s$" % title)
            return bool(found)

        if not eventually(shown, seconds=60):
            raise AssertionError("no window titled %r" % title)
        window = found[-1]
        # No window manager runs: the window is given the keyboard, and the pointer too, as
        # X sends keys to the window under the pointer once focus returns to the root.
        xdotool("windowsize", window, "900", "560")
        xdotool("windowmove", window, "0", "0")
        xdotool("windowraise", window)
        xdotool("mousemove", "--window", window, "5", "5")
        xdotool("windowfocus", "--sync", window)
        time.sleep(1)
        self.window = window
        return window

    def wait_for_item(self, name):
        """Waits until the window lists the item of that name: a key pressed before would find
        nothing to select."""

        def listed():
            for node in walk(self.application()):
                try:
                    if node.name == name:
                        return True
                except Exception:
                    continue
            return False

        if not eventually(listed, seconds=60):
            raise AssertionError("%s shows no %r\n%s" % (self.application_name, name,
                                                         self.log_text()))

    def centre_of(self, name):
        """Where on the display the item of that name is shown: (x, y)."""
        import pyatspi

        for node in walk(self.application()):
            try:
                if node.name == name:
                    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                    return box.x + box.width // 2, box.y + box.height // 2
            except Exception:
                continue
        raise AssertionError("%s shows no %r" % (self.application_name, name))

    def select_everything(self, name, attempts=10):
        """Selects every item of the window from the keyboard, again until its status bar names
        the item of that name as selected: keys pressed before the window listed its folder
        select nothing. (Thunar names its items nowhere else in the accessibility tree.)"""
        import pyatspi

        selected = '"%s"' % name

        def named():
            for node in walk(self.application()):
                try:
                    if node.getRole() == pyatspi.ROLE_STATUS_BAR and selected in node.name:
                        return True
                except Exception:
                    continue
            return False

        for _ in range(attempts):
            xdotool("key", "ctrl+a")
            if eventually(named, seconds=6):
                return
        raise AssertionError("%s did not select %r\n%s" % (self.application_name, name,
                                                             self.log_text()))

    def open_context_menu(self, showing, on_background=False, attempts=5):
        """Opens the contextual menu of the window's selection from the keyboard, or of its
        background with a right-click on the empty bottom right of its view, until it shows
        the entry named showing. A window that has just listed its folder may apply its
        selection later than the key arrives: the menu of the background showed instead, and
        is closed for another try."""
        for _ in range(attempts):
            if on_background:
                # GNOME Files shows an empty folder as a page that takes no keyboard focus,
                # and the menu key then opens nothing; a right-click there opens the
                # background's menu in each file manager.
                xdotool("mousemove", "--window", self.window, "850", "500")
                xdotool("click", "3")
            else:
                xdotool("key", "shift+F10")
            if eventually(lambda: bool(self._shown_entries(showing)), seconds=10):
                return
            xdotool("key", "Escape")
        raise AssertionError(
            "no menu entry %r shown by %s; its menu entries: %r; focus on %s, window %s\n%s" % (
                showing, self.application_name, self.menu_entry_names(),
                xdotool("getwindowfocus"), self.window, self.log_text()))

    def _shown_entries(self, label):
        import pyatspi

        application = self.application()
        if application is None:
            return []
        return [entry for entry in _menu_entries(application, label)
                if not self.states_showing or entry.getState().contains(pyatspi.STATE_SHOWING)]

    def pick(self, *labels):
        """Activates the entry reached through labels (a submenu's title, then an entry), found
        by name in the shown menu, as a person would click them."""
        scope = []
        for label in labels:
            found = []

            def located():
                application = self.application()
                if application is None:
                    return False
                for root in scope or [application]:
                    found[:] = _menu_entries(root, label)
                    if found:
                        return True
                return False

            if not eventually(located, seconds=20):
                raise AssertionError("no menu entry %r shown by %s; its menu entries: %r\n%s" % (
                    label, self.application_name, self.menu_entry_names(), self.log_text()))
            entry = found[0]
            entry.queryAction().doAction(0)
            time.sleep(0.3)
            # A submenu's entries: GTK 3 puts them below its entry; GTK 4 on a page of the
            # same popover, beside a header item of the same title.
            scope = [node for item in [entry] + _menu_entries(self.application(), label)
                     for node in (item, item.parent)]

    def menu_entry_names(self):
        names = []
        for node in walk(self.application()):
            try:
                if node.getRoleName() in ("menu item", "menu"):
                    names.append(node.name)
            except Exception:
                continue
        return names

    def log_text(self):
        self.log.flush()
        with open(self.log.name, errors="replace") as log:
            return log.read()[-3000:]

    def stop(self):
        if self.process.poll() is None:
            os.killpg(self.process.pid, 15)
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                os.killpg(self.process.pid, 9)
                self.process.wait()
        self.log.close()


def walk(node, depth=0):
    """The accessible objects under node, node first; those that vanish meanwhile (a menu
    closing) are passed over."""
    if node is None or depth > 60:
        return
    yield node
    try:
        count = node.childCount
    except Exception:
        return
    for index in range(count):
        try:
            child = node.getChildAtIndex(index)
        except Exception:
            continue
        yield from walk(child, depth + 1)


def _menu_entries(root, label):
    """The menu entries of that name under root, those shown first."""
    import pyatspi

    entries = []
    for node in walk(root):
        try:
            if node.name == label and node.getRoleName() in ("menu item", "menu"):
                entries.append(node)
        except Exception:
            continue
    return sorted(entries, key=lambda node: not node.getState().contains(pyatspi.STATE_SHOWING))
