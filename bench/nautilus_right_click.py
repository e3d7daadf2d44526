#!/usr/bin/python3
"""A right-click on one file in the real GNOME Files, with Tondra's extension and without.

    nautilus_right_click.py BUILD_DIR

GNOME Files runs under Xvfb with a scratch home and a session bus of its own (run this inside
dbus-run-session, as scripts/run-benchmarks.sh does). Two kinds of click, timed from the input
sent through XTest until the contextual menu's popup window is mapped on the display (its
MapNotify), the menu then closed with Escape:

- a right-click on a file that is not selected: GNOME Files selects it, and on a change of
  selection it asks its extensions for the selection's items and the background's, then shows
  the menu; this is the right-click whose wait the extension lengthens;
- the menu key (Shift+F10) on the file once selected: GNOME Files shows the menu it built when
  the selection changed, and asks its extensions nothing.

The difference between the figures with the extension and without is what the extension adds
to the click. The file manager is started afresh for each run,
with the extension installed or not, in alternating order; TONDRA_BENCH_ROUNDS runs of each
(3), TONDRA_BENCH_CLICKS clicks a run (20); medians of all clicks of each kind. With
TONDRA_BENCH_RATIOS naming a file, the rows of the table of scripts/run-benchmarks.sh are
appended there.
"""

import ctypes
import os
import select
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "hosts", "gtk"))

import scratch_user  # noqa: E402

BUTTON_RIGHT = 3
BUTTON_LEFT = 1
MAP_NOTIFY = 19
UNMAP_NOTIFY = 18
SUBSTRUCTURE_NOTIFY_MASK = 1 << 19

RIGHT_CLICK = "a right-click on one file not yet selected"
MENU_KEY = "the menu key on that file once selected"


class _MapEvent(ctypes.Structure):
    # XMapEvent and XUnmapEvent agree on these first fields; XEvent is 24 longs.
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("event", ctypes.c_ulong),
                ("window", ctypes.c_ulong), ("padding", ctypes.c_long * 18)]


class Display:
    """The X display, seen through Xlib: keys sent through XTest, windows mapped on the root."""

    def __init__(self, name):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xtest = ctypes.CDLL("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x11.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        self.x11.XConnectionNumber.argtypes = [ctypes.c_void_p]
        self.x11.XPending.argtypes = [ctypes.c_void_p]
        self.x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(_MapEvent)]
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.x11.XStringToKeysym.restype = ctypes.c_ulong
        self.x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
        self.x11.XKeysymToKeycode.restype = ctypes.c_ubyte
        self.x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.xtest.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                                 ctypes.c_ulong]
        self.xtest.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint,
                                                    ctypes.c_int, ctypes.c_ulong]
        self.xtest.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                                    ctypes.c_int, ctypes.c_ulong]
        self.connection = self.x11.XOpenDisplay(name.encode())
        if not self.connection:
            raise RuntimeError("cannot open the display " + name)
        self.x11.XSelectInput(self.connection, self.x11.XDefaultRootWindow(self.connection),
                              SUBSTRUCTURE_NOTIFY_MASK)
        self.x11.XFlush(self.connection)
        self.descriptor = self.x11.XConnectionNumber(self.connection)

    def keycode(self, name):
        return self.x11.XKeysymToKeycode(self.connection,
                                         self.x11.XStringToKeysym(name.encode()))

    def press(self, *names):
        """Presses the keys together (a modifier first), then lets them go."""
        codes = [self.keycode(name) for name in names]
        for code in codes:
            self.xtest.XTestFakeKeyEvent(self.connection, code, 1, 0)
        for code in reversed(codes):
            self.xtest.XTestFakeKeyEvent(self.connection, code, 0, 0)
        self.x11.XFlush(self.connection)

    def move_to(self, x, y):
        self.xtest.XTestFakeMotionEvent(self.connection, -1, x, y, 0)
        self.x11.XFlush(self.connection)

    def click(self, button):
        self.xtest.XTestFakeButtonEvent(self.connection, button, 1, 0)
        self.xtest.XTestFakeButtonEvent(self.connection, button, 0, 0)
        self.x11.XFlush(self.connection)

    def drain(self):
        event = _MapEvent()
        while self.x11.XPending(self.connection):
            self.x11.XNextEvent(self.connection, ctypes.byref(event))

    def wait_for(self, event_type, seconds):
        """The moment (time.perf_counter) a window is mapped or unmapped, or None."""
        deadline = time.perf_counter() + seconds
        event = _MapEvent()
        while True:
            while self.x11.XPending(self.connection):
                self.x11.XNextEvent(self.connection, ctypes.byref(event))
                if event.type == event_type:
                    return time.perf_counter()
            left = deadline - time.perf_counter()
            if left <= 0:
                return None
            select.select([self.descriptor], [], [], left)


def timed_menu(display, manager, show):
    """Milliseconds from show() to the menu's popup mapped; the menu is closed after."""
    display.drain()
    started = time.perf_counter()
    show()
    shown = display.wait_for(MAP_NOTIFY, 10)
    if shown is None:
        raise AssertionError("no menu shown\n" + manager.log_text())
    time.sleep(0.2)
    display.press("Escape")
    if display.wait_for(UNMAP_NOTIFY, 10) is None:
        raise AssertionError("the menu did not go\n" + manager.log_text())
    time.sleep(0.2)
    return (shown - started) * 1000


def run(user, display, item, with_extension, clicks):
    """One GNOME Files started afresh, with Tondra's extension or without: the times of its
    clicks, {kind: [milliseconds]}."""
    import desktop

    extensions = os.path.join(user.data_home, "nautilus-python", "extensions")
    aside = os.path.join(user.root, "extensions-aside")
    if with_extension and os.path.isdir(aside):
        os.rename(aside, extensions)
    elif not with_extension and os.path.isdir(extensions):
        os.rename(extensions, aside)
    manager = desktop.FileManager("nautilus", "org.gnome.Nautilus", [os.path.dirname(item)],
                                  os.path.join(user.root, "nautilus.log"), False)
    try:
        manager.focus(os.path.basename(os.path.dirname(item)))
        manager.wait_for_item(os.path.basename(item))
        file_x, file_y = manager.centre_of(os.path.basename(item))
        # The empty bottom right of the window's view, as the desktop tests click it.
        background_x, background_y = 850, 500
        times = {RIGHT_CLICK: [], MENU_KEY: []}
        for index in range(clicks + 1):
            # Nothing selected: a left-click on the background (which asks the extension for
            # the background's items), then the pointer back on the file.
            display.move_to(background_x, background_y)
            display.click(BUTTON_LEFT)
            time.sleep(0.3)
            display.move_to(file_x, file_y)
            time.sleep(0.2)
            right_click = timed_menu(display, manager, lambda: display.click(BUTTON_RIGHT))
            menu_key = timed_menu(display, manager, lambda: display.press("Shift_L", "F10"))
            if index:  # the first menu of a new window loads what every later one finds ready
                times[RIGHT_CLICK].append(right_click)
                times[MENU_KEY].append(menu_key)
        return times
    finally:
        manager.stop()


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: nautilus_right_click.py BUILD_DIR")
    os.environ["TONDRA_BUILD_DIR"] = os.path.abspath(sys.argv[1])
    rounds = int(os.environ.get("TONDRA_BENCH_ROUNDS", "3"))
    clicks = int(os.environ.get("TONDRA_BENCH_CLICKS", "20"))
    user = scratch_user.ScratchUser(with_display=True)
    status = 1
    try:
        import desktop
        import host_loading
        missing = (host_loading.LOADERS["nautilus"].missing()
                   or desktop.missing_tools("nautilus"))
        if missing:
            print("nautilus: " + missing)
            status = 0
            return
        user.own_session_bus()
        user.install_extensions()
        item = user.make_file("Documents/Report.txt", "Quarterly figures\n")
        # Something copied, so that the background offers Paste, as after a Copy elsewhere.
        copied = user.make_file("Inbox/Invoice.pdf")
        done, _, err = user.finder("--window", user.home, "choose", "Copy", "--", copied)
        assert done == 0, err
        display = Display(os.environ["DISPLAY"])
        times = {(with_extension, kind): [] for with_extension in (True, False)
                 for kind in (RIGHT_CLICK, MENU_KEY)}
        for _ in range(rounds):
            for with_extension in (True, False):
                for kind, values in run(user, display, item, with_extension, clicks).items():
                    times[with_extension, kind] += values
        table = os.environ.get("TONDRA_BENCH_RATIOS")
        for kind in (RIGHT_CLICK, MENU_KEY):
            ours = statistics.median(times[True, kind])
            without = statistics.median(times[False, kind])
            print("nautilus  %-44s with the extension %6.1f ms   without %6.1f ms   "
                  "added %5.1f ms   (%d clicks each)"
                  % (kind, ours, without, ours - without, len(times[True, kind])))
            if table:
                with open(table, "a") as rows:
                    rows.write("nautilus: %s, to its menu, with Tondra\t%.1f ms\t"
                               "the same click without the extension: %.1f ms\t%.2f\n"
                               % (kind, ours, without, ours / without))
                    rows.write("nautilus: what the extension adds to %s\t%.1f ms\t"
                               "the 50 ms a menu may take to feel instant: 50 ms\t%.2f\n"
                               % (kind, ours - without, (ours - without) / 50))
        status = 0
    finally:
        user.stop_and_exit(status)


if __name__ == "__main__":
    main()
