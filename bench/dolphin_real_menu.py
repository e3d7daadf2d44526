#!/usr/bin/python3
"""What Tondra's plug-in adds to the real Dolphin's context menu of one file.

    dolphin_real_menu.py BUILD_DIR

Two Dolphin processes on a private display, session bus and scratch home, one with the
plug-in installed on its plug-in path and one without, each showing a folder with one file
selected. In turn, the context menu of that file is opened from the keyboard in each window
and timed from the key press to the moment the menu says, on the accessibility bus, that it
shows (the way tests/hosts/dolphin/dolphin_desktop_test.py drives Dolphin); the menu is closed
again. Medians of TONDRA_BENCH_CLICKS clicks (20) in each, in alternating order, after three
clicks in each to warm up. The key press, the event's way and the menu's drawing are in both;
the difference is the plug-in's.
"""

import os
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "hosts", "dolphin"))

import dolphin_desktop_test as desktop_test  # noqa: E402
import scratch_user  # noqa: E402 (put on the path by the test's module)

WARM_UP_CLICKS = 3


def open_menu_milliseconds(desktop, title):
    """Opens the context menu of the window's selection, the milliseconds until it shows; and
    closes it."""
    desktop.focus(title)
    desktop.pump()
    desktop.shown_menus = []
    started = time.perf_counter()
    desktop_test.xdotool("key", "Menu")
    deadline = started + 30
    while not desktop.shown_menus:
        if time.perf_counter() > deadline:
            raise RuntimeError("no context menu came in the window " + title)
        desktop.context.iteration(False)
        time.sleep(0.0005)
    elapsed = (time.perf_counter() - started) * 1000
    time.sleep(0.3)
    desktop_test.xdotool("key", "Escape")
    time.sleep(0.3)
    return elapsed


def main():
    build = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else ""
    if not build:
        sys.exit("usage: dolphin_real_menu.py BUILD_DIR")
    # A session bus of its own: the bus's services are pointed at the scratch user.
    if not os.environ.get("TONDRA_BENCH_DOLPHIN_BUS"):
        os.environ["TONDRA_BENCH_DOLPHIN_BUS"] = "1"
        os.execvp("dbus-run-session", ["dbus-run-session", "--", sys.executable] + sys.argv)
    os.environ["TONDRA_BUILD_DIR"] = build
    reason = desktop_test.missing_tools()
    if reason:
        print("dolphin_real_menu: " + reason + "; nothing to time")
        return
    clicks = int(os.environ.get("TONDRA_BENCH_CLICKS", "20"))
    user = scratch_user.ScratchUser(with_display=True)
    desktop = None
    try:
        user.install_extensions()
        os.environ.update({"QT_QPA_PLATFORM": "xcb", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
                           "LANGUAGE": "en"})
        desktop_test.start_accessibility_bus()
        desktop = desktop_test.Desktop(os.path.join(user.root, "dolphin.log"))
        plugin_paths = {
            "With": os.path.join(user.home, ".local", "lib", "qt5", "plugins"),
            "Without": user.make_folder("No plug-ins"),
        }
        for title, plugins in plugin_paths.items():
            report = user.make_file(os.path.join(title, "Report.txt"), "quarterly\n")
            os.environ["QT_PLUGIN_PATH"] = plugins
            desktop.open_window("--select", report)
            desktop.focus(title)
            desktop.wait_until_selected(title, "Report.txt")
        times = {title: [] for title in plugin_paths}
        for click in range(WARM_UP_CLICKS + clicks):
            order = list(plugin_paths) if click % 2 == 0 else list(reversed(plugin_paths))
            for title in order:
                elapsed = open_menu_milliseconds(desktop, title)
                if click >= WARM_UP_CLICKS:
                    times[title].append(elapsed)
        with_ms = statistics.median(times["With"])
        without_ms = statistics.median(times["Without"])
        print("Dolphin's context menu of one file, key press to shown: with the plug-in "
              "%.1f ms, without %.1f ms, added %.1f ms (medians of %d clicks)"
              % (with_ms, without_ms, with_ms - without_ms, clicks))
        ratios = os.environ.get("TONDRA_BENCH_RATIOS")
        if ratios:
            with open(ratios, "a") as table:
                table.write("Dolphin's context menu of one file (the real Dolphin), with the "
                            "plug-in\t%.1f ms\twithout it %.1f ms\t%.2f\n"
                            % (with_ms, without_ms, with_ms / without_ms))
    finally:
        if desktop:
            desktop.stop()
        user.stop()


if __name__ == "__main__":
    main()
