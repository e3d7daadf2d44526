#!/usr/bin/python3
"""What Tondra's extension adds to a right-click on one file in the GTK file managers.

    gtk_menu_click.py BUILD_DIR

The file manager builds its contextual menu on its main thread and waits for each extension's
items; Tondra's extension runs `finder menu --json` for them. For each installed file manager
this loads the extension through the file manager's own Python loader (as
tests/hosts/gtk/host_menu_test.py does) and times its call for one selected file, beside the
same call with the extension's finder answering at once (a program that prints an empty menu:
the cost of starting a process), beside `finder menu --json` run alone, and beside the items
and the background's items together, which GNOME Files asks for on every change of selection
(a right-click on a file not yet selected), in one turn of its main loop. Medians of
TONDRA_BENCH_CLICKS clicks (25), in alternating order. With TONDRA_BENCH_RATIOS naming a
file, the rows of the table of scripts/run-benchmarks.sh are appended there.

Each file manager is measured in a process of its own (a loader is loaded once per process).
"""

import os
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "hosts", "gtk"))

import scratch_user  # noqa: E402


# The loaders' objects, kept until the process ends: the loaders cannot finalise them.
_loaded = []


def milliseconds(action):
    started = time.perf_counter()
    action()
    return (time.perf_counter() - started) * 1000


def measure(host_name, clicks):
    """One file manager, in this process: {case: median milliseconds}."""
    user = scratch_user.ScratchUser(with_display=True)
    try:
        import host_loading
        loader = host_loading.LOADERS[host_name]
        if loader.missing():
            print("%s: %s" % (host_name, loader.missing()))
            return {}
        user.install_extensions()
        host = loader()
        host.load()
        _loaded.append(host)
        item = user.make_file("Documents/Report.txt", "Quarterly figures\n")
        # Something copied, so that the background offers Paste, as after a Copy elsewhere.
        copied = user.make_file("Inbox/Invoice.pdf")
        status, _, err = user.finder("--window", user.home, "choose", "Copy", "--", copied)
        assert status == 0, err
        empty_menu = os.path.join(user.root, "empty-menu")
        with open(empty_menu, "w") as program:
            program.write("#!/bin/sh\necho '[]'\n")
        os.chmod(empty_menu, 0o755)
        finder = scratch_user.finder_program()
        window = os.path.dirname(item)

        def with_extension():
            os.environ.pop("TONDRA_FINDER", None)
            assert host.file_items([item])

        def with_empty_answer():
            os.environ["TONDRA_FINDER"] = empty_menu
            assert not host.file_items([item])

        def finder_alone():
            subprocess.run([finder, "--window", window, "menu", "--json", "--", item],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)

        def items_and_background():
            os.environ.pop("TONDRA_FINDER", None)
            if hasattr(host, "change_of_selection"):
                items, background = host.change_of_selection([item])
            else:
                items, background = host.file_items([item]), host.background_items(window)
            assert items and background

        cases = {
            "the extension's items": with_extension,
            "the items and the background's": items_and_background,
            "the extension, finder answering at once": with_empty_answer,
            "finder menu --json alone": finder_alone,
        }
        for action in cases.values():
            action()  # caches warm, the agent's settings read once
        times = {case: [] for case in cases}
        for _ in range(clicks):
            for case, action in cases.items():
                times[case].append(milliseconds(action))
        os.environ.pop("TONDRA_FINDER", None)
        return {case: statistics.median(values) for case, values in times.items()}
    finally:
        user.stop()


def report(host_name, medians):
    ours = medians["the extension's items"]
    start = medians["the extension, finder answering at once"]
    alone = medians["finder menu --json alone"]
    both = medians["the items and the background's"]
    print("%-9s extension %6.1f ms   of which starting a process %5.1f ms   "
          "finder menu alone %6.1f ms   items and background %6.1f ms"
          % (host_name, ours, start, alone, both))
    table = os.environ.get("TONDRA_BENCH_RATIOS")
    if table:
        with open(table, "a") as rows:
            rows.write("%s: right-click on one file, added by the extension\t%.1f ms\t"
                       "the 50 ms a menu may take to feel instant: 50 ms\t%.2f\n"
                       % (host_name, ours, ours / 50))
            rows.write("%s: the extension's call\t%.1f ms\tfinder menu --json alone: %.1f ms\t"
                       "%.2f\n" % (host_name, ours, alone, ours / alone))
            if host_name == "nautilus":
                # GNOME Files asks for the background's items on every right-click too.
                rows.write("nautilus: right-click on one file, items and background\t%.1f ms\t"
                           "the 50 ms a menu may take to feel instant: 50 ms\t%.2f\n"
                           % (both, both / 50))


def main():
    if len(sys.argv) == 3:
        # One file manager, in a process of its own; the medians on standard output.
        medians = measure(sys.argv[2], int(os.environ.get("TONDRA_BENCH_CLICKS", "25")))
        for case, value in medians.items():
            print("%s\t%f" % (case, value))
        sys.stdout.flush()
        os._exit(0)
    if len(sys.argv) != 2:
        sys.exit("usage: gtk_menu_click.py BUILD_DIR")
    environment = dict(os.environ, TONDRA_BUILD_DIR=os.path.abspath(sys.argv[1]))
    for host_name in ("nautilus", "nemo", "caja", "thunar"):
        done = subprocess.run([sys.executable, __file__, sys.argv[1], host_name],
                              capture_output=True, text=True, env=environment)
        medians = {}
        for line in done.stdout.splitlines():
            case, _, value = line.partition("\t")
            if value:
                medians[case] = float(value)
            else:
                print(line)
        if medians:
            report(host_name, medians)
        elif done.returncode != 0:
            print("%s: failed\n%s" % (host_name, done.stderr[-2000:]))


if __name__ == "__main__":
    main()
