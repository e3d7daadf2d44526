#!/usr/bin/python3
"""Tondra's extension in one GTK file manager, loaded by that file manager's own Python loader
from the folder where `scripts/install-extensions.sh install` put it, and asked for its menu
items through the file manager's C interface, as a right-click asks:

    host_menu_test.py nautilus|nemo|caja|thunar [unittest options]

The items must be those of `finder menu --json` on the same click, over one table of
selections, clipboards and preferences; picking them must do the work with a real agent; names
of every kind must reach the plug-in intact; and a click the plug-in cannot answer, or a
Finder stand-in that cannot answer, must leave the file manager's menu without Tondra's
entries, at once. Ends with status 77 (skipped) when the file manager or its Python loader is
not installed.
"""

import json
import os
import stat
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import scratch_user  # noqa: E402
from scratch_user import ScratchUser, eventually  # noqa: E402

COMMENT_ATTRIBUTE = "user.xdg.comment"

user = None
host = None


def tondra_menu():
    """The extensions' shared module, as the file manager's loader imported it."""
    return sys.modules["tondra_menu"]


def wait_for_choices():
    import host_loading
    return eventually(lambda: tondra_menu().choices_running() == 0,
                      between=host_loading.turn_main_loop)


def finder_tree(entries):
    return [(entry["title"], entry.get("id"), finder_tree(entry.get("submenu", [])))
            for entry in entries]


def host_tree(items):
    """What the file manager shows, in finder_tree's terms: the ID of a command's item comes
    from its name."""

    def converted(tree):
        result = []
        for label, name, children in tree:
            command = name.rsplit("::", 1)[-1]
            result.append((label, int(command) if command.isdigit() else None,
                           converted(children)))
        return result

    return converted(host.tree(items))


def finder_menu(items=(), background_of=None):
    """`finder menu --json` on the click the extension makes: on items, in a window showing
    the folder of the first; or on the background of a window showing background_of."""
    if background_of is not None:
        arguments = ["--window", background_of, "--background", "menu", "--json"]
    else:
        arguments = ["--window", os.path.dirname(items[0]), "menu", "--json", "--"] + list(items)
    status, out, err = user.finder(*arguments)
    assert status == 0, err
    return finder_tree(json.loads(out))


def titles(tree):
    found = []
    for title, _, children in tree:
        found.append(title)
        found += titles(children)
    return found


def pick(items, title):
    """Activates the item of that title, as a person picking it, and waits until the command
    was handed on."""
    item = host.find(items, title)
    assert item is not None, "no %r in %r" % (title, host_tree(items))
    host.activate(item)
    assert wait_for_choices(), "finder choose did not end"


def comment_of(path):
    try:
        return os.getxattr(path, COMMENT_ATTRIBUTE).decode()
    except OSError:
        return ""


class MenuTest(unittest.TestCase):
    def setUp(self):
        user.write_agent_settings(show_submenu=None)
        user.clear_clipboard()

    def test_entries_are_those_of_finder_menu_on_the_same_click(self):
        reports = user.make_folder("Reports")
        report = user.make_file("Reports/Report.txt")
        notes = user.make_file("Reports/Notes.txt")
        projects = user.make_folder("Projects")
        clipped = user.make_file("Clipped.txt")
        selections = [
            ("one file", [report], None),
            ("several files", [report, notes, projects], None),
            ("a folder", [projects], None),
            ("the home folder", [user.home], None),
            ("the Desktop", [os.path.join(user.home, "Desktop")], None),
            ("the window's background", [], reports),
        ]
        clipboards = [
            ("an empty clipboard", None),
            ("copied items", "Copy"),
            ("cut items", "Cut"),
        ]
        for show_submenu in (True, False):
            user.write_agent_settings(show_submenu=show_submenu)
            for clipboard, command in clipboards:
                user.clear_clipboard()
                if command:
                    status, _, err = user.finder("--window", user.home, "choose", command, "--",
                                                 clipped)
                    self.assertEqual(status, 0, err)
                for selection, items, background_of in selections:
                    with self.subTest(submenu=show_submenu, clipboard=clipboard,
                                      selection=selection):
                        if background_of:
                            shown = host.background_items(background_of)
                            expected = finder_menu(background_of=background_of)
                        else:
                            shown = host.file_items(items)
                            expected = finder_menu(items)
                        self.assertEqual(host_tree(shown), expected)
                        # The table shows what it means to: the preference and the clipboard
                        # reached the plug-in. A background offers only a paste.
                        if background_of and not command:
                            self.assertEqual(expected, [])
                            continue
                        self.assertEqual(len(expected) == 1 and expected[0][1] is None,
                                         show_submenu)
                        if background_of:
                            self.assertTrue({"Paste", "Tondra Paste"} & set(titles(expected)))

    def test_both_menus_of_a_change_of_selection_in_gnome_files_are_those_of_that_moment(self):
        # GNOME Files asks for the selection's items and the background's together; the
        # extension makes the background's beside the selection's. A menu made ahead must
        # never be shown for a later click.
        if not hasattr(host, "change_of_selection"):
            self.skipTest("%s asks for one menu per click" % host.name)
        folder = user.make_folder("Selected")
        item = user.make_file("Selected/Item.txt")
        clipped = user.make_file("Clipped elsewhere.txt")
        for command in (None, "Copy", "Cut"):
            user.clear_clipboard()
            if command:
                user.finder("--window", user.home, "choose", command, "--", clipped)
            with self.subTest(clipboard=command):
                items, background = host.change_of_selection([item])
                self.assertEqual(host_tree(items), finder_menu([item]))
                self.assertEqual(host_tree(background), finder_menu(background_of=folder))

        user.clear_clipboard()
        host.file_items([item])
        user.finder("--window", user.home, "choose", "Cut", "--", clipped)
        expected = finder_menu(background_of=folder)
        self.assertIn("Paste", titles(expected))
        self.assertEqual(host_tree(host.background_items(folder)), expected)

    def test_the_items_of_a_click_on_items_and_on_the_background_have_names_of_their_own(self):
        # GNOME Files keeps one action per item name: a background item of the same name as an
        # item's would have the item's Cut run on the background.
        folder = user.make_folder("Named")
        user.finder("--window", user.home, "choose", "Copy", "--", user.make_file("Named/A.txt"))

        def names(tree):
            found = []
            for _, name, children in tree:
                found += [name] + names(children)
            return found

        on_items = names(host.tree(host.file_items([folder])))
        on_background = names(host.tree(host.background_items(folder)))
        self.assertTrue(on_items and on_background)
        self.assertFalse(set(on_items) & set(on_background), (on_items, on_background))

    def test_copy_then_paste_and_cut_then_paste_do_the_work(self):
        source = user.make_folder("Source")
        report = user.make_file("Source/Report.txt", "Quarterly figures\n")
        archive = user.make_folder("Archive")
        shelf = user.make_folder("Shelf")

        pick(host.file_items([report]), "Copy")
        pick(host.background_items(archive), "Paste")
        copied = os.path.join(archive, "Report.txt")
        self.assertTrue(eventually(lambda: os.path.exists(copied)), user.log())
        self.assertTrue(os.path.exists(report))
        with open(copied) as file:
            self.assertEqual(file.read(), "Quarterly figures\n")

        os.setxattr(report, COMMENT_ATTRIBUTE, "Figures for the board".encode())
        pick(host.file_items([report]), "Cut")
        pick(host.file_items([shelf]), "Paste")
        moved = os.path.join(shelf, "Report.txt")
        self.assertTrue(eventually(lambda: os.path.exists(moved) and not os.path.exists(report)),
                        user.log())
        self.assertEqual(comment_of(moved), "Figures for the board")
        self.assertEqual(os.listdir(source), [])
        # No Finder stand-in runs: the agent's questions to it and its refresh requests found
        # nobody, and did no harm.
        self.assertNotIn("Unable", user.log())

    def test_names_of_every_kind_reach_the_plug_in_intact(self):
        names = [
            "two words.txt",
            "quoted \"double\" and 'single'.txt",
            "a new\nline.txt",
            "Ünïcødé 日本語.txt",
            "-leading dash.txt",
            "$HOME `date`; |&.txt",
        ]
        folder = user.make_folder("Names")
        destination = user.make_folder("Names pasted")
        paths = [user.make_file(os.path.join("Names", name), name) for name in names]
        for path in paths:
            with self.subTest(name=os.path.basename(path)):
                expected = finder_menu([path])
                self.assertIn("Copy", titles(expected))
                self.assertEqual(host_tree(host.file_items([path])), expected)

        pick(host.file_items(paths), "Copy")
        pick(host.background_items(destination), "Paste")
        self.assertTrue(eventually(lambda: sorted(os.listdir(destination)) == sorted(names)),
                        "%r\n%s" % (os.listdir(destination), user.log()))
        for name in names:
            with open(os.path.join(destination, name)) as file:
                self.assertEqual(file.read(), name)
        self.assertEqual(sorted(os.listdir(folder)), sorted(names))

    def test_an_item_that_went_away_or_is_not_local_shows_no_entries(self):
        kept = user.make_file("Kept.txt")
        gone = user.make_file("Gone.txt")
        gone_folder = user.make_folder("Gone folder")
        os.remove(gone)
        os.rmdir(gone_folder)
        clicks = [
            ("a file that went away", lambda: host.file_items([gone])),
            ("with a kept file", lambda: host.file_items([kept, gone])),
            ("a network location", lambda: host.file_items(["sftp://example.invalid/notes.txt"])),
            ("a network folder's background",
             lambda: host.background_items("sftp://example.invalid/home")),
            ("the trash's background", lambda: host.background_items("trash:///")),
            ("the background of a folder that went away",
             lambda: host.background_items(gone_folder)),
        ]
        for what, click in clicks:
            with self.subTest(click=what):
                started = time.monotonic()
                self.assertEqual(host_tree(click()), [])
                self.assertLess(time.monotonic() - started, 1)


def write_program(path, body):
    with open(path, "w") as program:
        program.write("#!/bin/sh\n" + body)
    os.chmod(path, stat.S_IRWXU)
    return path


class BrokenFinderTest(unittest.TestCase):
    """The extension and a Finder stand-in that cannot answer: no Tondra entries, never a
    broken menu, and the file manager's window is never held up for long."""

    def setUp(self):
        self.folder = os.path.join(user.root, "programs")
        os.makedirs(self.folder, exist_ok=True)
        self.item = user.make_file("Item.txt")
        self.record = tondra_menu().finder_path_file()
        with open(self.record) as record:
            self.recorded = record.read()

    def tearDown(self):
        os.environ.pop("TONDRA_FINDER", None)
        with open(self.record, "w") as record:
            record.write(self.recorded)

    def test_a_finder_that_cannot_answer_leaves_out_the_entries(self):
        def program(name, body):
            return write_program(os.path.join(self.folder, name), body)

        not_a_program = os.path.join(self.folder, "not-a-program")
        with open(not_a_program, "w") as file:
            file.write("plain text\n")
        cases = [
            ("nothing recorded", None, None),
            ("a recorded path that is not absolute", None, "bin/finder\n"),
            ("a program that is not executable", not_a_program, None),
            ("a failure", program("fails", "echo 'finder: it went wrong' >&2; exit 1\n"), None),
            ("no JSON", program("text", "echo 'Cut\t1001'\n"), None),
            ("no array", program("object", "echo '{\"title\": \"Cut\", \"id\": 1001}'\n"), None),
            ("an entry of no kind", program("kindless", "echo '[{\"title\": \"Cut\"}]'\n"), None),
            ("an ID that is no number",
             program("textid", "echo '[{\"title\": \"Cut\", \"id\": \"1001\"}]'\n"), None),
            ("no answer in time", program("hangs", "exec sleep 30\n"), None),
        ]
        for what, finder, record in cases:
            with open(self.record, "w") as file:
                file.write(self.recorded)
            with self.subTest(finder=what):
                if finder:
                    os.environ["TONDRA_FINDER"] = finder
                else:
                    os.environ.pop("TONDRA_FINDER", None)
                    if record is None:
                        os.remove(self.record)
                    else:
                        with open(self.record, "w") as file:
                            file.write(record)
                started = time.monotonic()
                self.assertEqual(host_tree(host.file_items([self.item])), [])
                self.assertEqual(host_tree(host.background_items(user.home)), [])
                self.assertLess(time.monotonic() - started,
                                2 * tondra_menu().MENU_TIMEOUT_SECONDS + 1)

    def test_the_arguments_name_the_click_and_a_pick_does_not_wait(self):
        arguments = os.path.join(self.folder, "arguments")
        picked = os.path.join(self.folder, "picked")
        os.environ["TONDRA_FINDER"] = write_program(
            os.path.join(self.folder, "slow-choice"),
            # A call's record is written at once: calls may run side by side.
            'record=$(mktemp); printf "%%s\\0" "$@" >"$record"; printf "\\n" >>"$record"\n'
            'cat "$record" >>"%s"; rm -f "$record"\n'
            'case " $* " in *" choose "*) sleep 3; touch "%s";; esac\n'
            'echo \'[{"title": "Tondra", "submenu": [{"title": "Cut", "id": 1001}]}]\'\n'
            % (arguments, picked))
        window = user.make_folder("-window")
        item = user.make_file("-window/-item.txt")

        items = host.file_items([item])
        started = time.monotonic()
        host.activate(host.find(items, "Cut"))
        self.assertLess(time.monotonic() - started, 1)
        self.assertFalse(os.path.exists(picked))
        host.background_items(window)
        self.assertTrue(wait_for_choices())
        self.assertTrue(os.path.exists(picked))

        with open(arguments, "rb") as file:
            calls = [line.split(b"\0") for line in file.read().split(b"\0\n") if line]
        calls = [[part.decode() for part in call] for call in calls]
        background = ["--window", window, "--background", "menu", "--json", "--"]
        if calls.count(background) == 2:
            # GNOME Files' extension asked for the background's menu beside the items'; it
            # was dropped when the main loop turned.
            calls.remove(background)
        # The pick runs on its own, so its call and the later click's may come in either order.
        self.assertCountEqual(calls, [
            ["--window", window, "menu", "--json", "--", item],
            ["--window", window, "choose", "1001", "--", item],
            background,
        ])


def main():
    global user, host
    name = sys.argv.pop(1) if len(sys.argv) > 1 else ""
    user = ScratchUser(with_display=True)
    status = 1
    try:
        import host_loading
        loader = host_loading.LOADERS.get(name)
        if loader is None:
            sys.exit("usage: host_menu_test.py %s" % "|".join(host_loading.LOADERS))
        scratch_user.skip_unless(loader.missing())
        print(user.install_extensions(), end="", flush=True)
        host = loader()
        host.load()
        result = unittest.main(exit=False, verbosity=2).result
        status = 0 if result.wasSuccessful() else 1
    finally:
        user.stop_and_exit(status)


if __name__ == "__main__":
    main()
