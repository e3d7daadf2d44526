"""Tondra's contextual menu inside a GTK file manager.

What the four GTK file managers share: from a right-click's items (or the background of a
window's folder) to the entries that the Finder stand-in's plug-in offers, and from a picked
entry back to the stand-in, which hands the command on to the agent. The menu is asked of
`finder menu --json` on every click, since it depends on the selection, on the private clipboard
and on the submenu preference; a pick runs `finder choose ID` without waiting for it, so that
the file manager's window never blocks on the agent.

Each host's glue (tondra_nautilus.py, tondra_nemo.py, tondra_caja.py, tondra_thunar.py) turns
the file manager's file objects into a Click and the entries into its own menu items.
"""

import json
import os
import subprocess
import sys

from gi.repository import GLib, Gio

# Set by tests and by people trying a build: the Finder stand-in to ask, instead of the one
# that `tondra install` recorded.
FINDER_VARIABLE = "TONDRA_FINDER"
# How long a click may wait for its menu before the file manager shows it without Tondra's
# entries: far more than the menu takes, far less than a person waits for a hung window.
MENU_TIMEOUT_SECONDS = 3

ITEM_NAME_PREFIX = "Tondra::"

# The `finder choose` processes still running, kept referenced until they end.
_running_choices = set()

# The menu asked ahead for a click that the file manager asks for in the same turn of its main
# loop: (Click, subprocess.Popen), or None.
_asked_ahead = None


def log(message):
    """One line in the file manager's log (its standard error); never a dialog."""
    print("Tondra: " + message, file=sys.stderr, flush=True)


def finder_path_file():
    """Where `tondra install` records the absolute path of the Finder stand-in."""
    data_home = os.environ.get("XDG_DATA_HOME")
    if not data_home or not os.path.isabs(data_home):
        data_home = os.path.join(os.path.expanduser("~"), ".local", "share")
    return os.path.join(data_home, "tondra", "finder-path")


def finder_program(log_problem=True):
    """The Finder stand-in to run, or None (logged, unless told not to) when there is none
    to run."""
    named = os.environ.get(FINDER_VARIABLE)
    if not named:
        try:
            with open(finder_path_file(), encoding="utf-8") as recorded:
                named = recorded.read().strip()
        except OSError as error:
            if log_problem:
                log("no Finder stand-in recorded (%s); run ./tondra install" % error)
            return None
    if not os.path.isabs(named) or not os.access(named, os.X_OK):
        if log_problem:
            log("the Finder stand-in %r is not a program; run ./tondra install again" % named)
        return None
    return named


def local_path(location):
    """The POSIX path of a Gio.File on the local file system, else None (a network location,
    the trash, recent files, an item that went away)."""
    if location is None or location.get_uri_scheme() != "file":
        return None
    path = location.get_path()
    if not path or not os.path.lexists(path):
        return None
    return path


class Click:
    """One contextual click: the clicked items and the folder of the window they were clicked
    in, or the window's folder alone when the click was on its background."""

    def __init__(self, items, window_folder, background=False):
        self.items = list(items)
        self.window_folder = window_folder
        self.background = background

    def __eq__(self, other):
        return (isinstance(other, Click) and self.items == other.items
                and self.window_folder == other.window_folder
                and self.background == other.background)

    def finder_arguments(self, command):
        """`finder` arguments for command (a list) on this click. Names follow "--", so that
        one starting with a dash stays a name."""
        arguments = ["--window", self.window_folder]
        if self.background:
            arguments.append("--background")
        return arguments + command + ["--"] + self.items


def click_on_items(locations):
    """The click on these Gio.Files, or None when one of them is not a local item: the menu
    then has no Tondra entries."""
    paths = [local_path(location) for location in locations]
    if not paths or None in paths:
        return None
    # The window shows the folder of the items. A clicked folder must not be taken for it:
    # the plug-in would see a click on the window's background.
    window_folder = os.path.dirname(paths[0].rstrip("/")) or "/"
    return Click(paths, window_folder)


def background_of(click):
    """The click on the background of the window that click was in, or None."""
    if click is None:
        return None
    return Click([], click.window_folder, background=True)


def click_on_background(location):
    """The click on the background of a window showing this Gio.File, or None when the
    folder is not a local one."""
    folder = local_path(location)
    if folder is None or not os.path.isdir(folder):
        return None
    return Click([], folder, background=True)


class Entry:
    """A command (command_id set) or a submenu (entries set), as the plug-in offered it."""

    def __init__(self, title, command_id=None, entries=None):
        self.title = title
        self.command_id = command_id
        self.entries = entries


def entries_of_json(value):
    """The entries of `finder menu --json`'s array; ValueError when it is not one."""
    if not isinstance(value, list):
        raise ValueError("the menu is not an array")
    entries = []
    for entry in value:
        if not isinstance(entry, dict) or not isinstance(entry.get("title"), str):
            raise ValueError("an entry without a title")
        command_id = entry.get("id")
        if isinstance(command_id, int) and not isinstance(command_id, bool):
            entries.append(Entry(entry["title"], command_id=command_id))
        elif "submenu" in entry:
            entries.append(Entry(entry["title"], entries=entries_of_json(entry["submenu"])))
        else:
            raise ValueError("an entry that is neither a command nor a submenu")
    return entries


def first_line(text):
    lines = text.strip().splitlines()
    return lines[0] if lines else "no reason given"


def _start_menu(finder, click):
    """`finder menu --json` started on click; None when it cannot be started (logged)."""
    try:
        return subprocess.Popen(
            [finder] + click.finder_arguments(["menu", "--json"]),
            stdin=subprocess.DEVNULL,
            stdout=subprocess.PIPE,
            stderr=subprocess.PIPE,
        )
    except OSError as error:
        log("no menu: %s" % error)
        return None


def _stop(process):
    process.kill()
    process.communicate()


def _menu_of(process):
    """The entries that a started `finder menu --json` answers; none when it fails, answers
    late or answers something that is no menu (logged)."""
    try:
        out, err = process.communicate(timeout=MENU_TIMEOUT_SECONDS)
    except subprocess.TimeoutExpired as error:
        _stop(process)
        log("no menu: %s" % error)
        return []
    if process.returncode != 0:
        log("no menu: " + first_line(err.decode("utf-8", "replace")))
        return []
    try:
        return entries_of_json(json.loads(out))
    except ValueError as error:
        log("no menu: finder answered no menu (%s)" % error)
        return []


def _drop_asked_ahead():
    """Forgets the menu asked ahead, ending its process if it still runs."""
    global _asked_ahead
    if _asked_ahead is not None:
        _stop(_asked_ahead[1])
        _asked_ahead = None
    return GLib.SOURCE_REMOVE


def ask_ahead(click):
    """Starts the menu of a click that the file manager will ask for before its main loop
    turns again, so that it is made beside the one asked for now. GNOME Files asks for the
    background's items right after the selection's on every change of selection; one after
    the other, the two `finder` runs would make it wait twice. The answer is dropped at the
    next turn of the main loop: a later click (after a pick, a Cut elsewhere, a change of
    preference) always gets a menu made for it."""
    global _asked_ahead
    _drop_asked_ahead()
    # The click asked for now says what is wrong with the Finder stand-in, if anything.
    finder = finder_program(log_problem=False)
    if click is None or finder is None:
        return
    process = _start_menu(finder, click)
    if process is None:
        return
    _asked_ahead = (click, process)
    GLib.idle_add(_drop_asked_ahead)


def _take_asked_ahead(click):
    """The process asked ahead for this click, or None."""
    global _asked_ahead
    if _asked_ahead is None or _asked_ahead[0] != click:
        return None
    process = _asked_ahead[1]
    _asked_ahead = None
    return process


def read_menu(click):
    """The entries offered for click; none when the Finder stand-in cannot be run, fails or
    answers something that is no menu (logged)."""
    if click is None:
        return []
    process = _take_asked_ahead(click)
    if process is None:
        finder = finder_program()
        if finder is None:
            return []
        process = _start_menu(finder, click)
        if process is None:
            return []
    return _menu_of(process)


def _choice_ended(process, result, command_id):
    _running_choices.discard(process)
    try:
        _, _, errors = process.communicate_utf8_finish(result)
    except Exception as error:  # GLib.Error; the choice is over either way
        log("command %d: %s" % (command_id, error))
        return
    if not process.get_successful():
        log("command %d: %s" % (command_id, first_line(errors or "")))


def choose(click, command_id):
    """Picks the command on click: `finder choose ID` runs on its own; the file manager goes on
    at once, and a failure reaches its log when the command ends."""
    finder = finder_program()
    if finder is None:
        return
    argv = [finder] + click.finder_arguments(["choose", str(command_id)])
    try:
        process = Gio.Subprocess.new(
            argv, Gio.SubprocessFlags.STDOUT_SILENCE | Gio.SubprocessFlags.STDERR_PIPE
        )
    except Exception as error:  # GLib.Error: the program could not be started
        log("command %d: %s" % (command_id, error))
        return
    _running_choices.add(process)
    process.communicate_utf8_async(None, None, _choice_ended, command_id)


def choices_running():
    """How many picked commands are still being handed on."""
    return len(_running_choices)


def menu_items(click, new_item, attach_submenu):
    """The file manager's items for click, made with its own types: new_item(name, label)
    makes an item, attach_submenu(item, children) gives it a submenu. A command's item runs
    the command when activated."""

    # GNOME Files makes one action of each item name, for the items' menu and the background's
    # alike, and the later one wins: the names tell the two kinds of click apart.
    prefix = ITEM_NAME_PREFIX + ("background::" if click and click.background else "items::")

    def make(entries, path):
        items = []
        for index, entry in enumerate(entries):
            if entry.command_id is None:
                name = "%ssubmenu-%s" % (prefix, "-".join(map(str, path + [index])))
                item = new_item(name, entry.title)
                attach_submenu(item, make(entry.entries, path + [index]))
            else:
                item = new_item("%s%d" % (prefix, entry.command_id), entry.title)
                item.connect("activate", lambda _item, command_id=entry.command_id: choose(
                    click, command_id))
            items.append(item)
        return items

    return make(read_menu(click), [])
