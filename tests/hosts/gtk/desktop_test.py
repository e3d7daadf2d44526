#!/usr/bin/python3
"""A file manager run for real with Tondra's extension installed, as a person uses it:

    desktop_test.py nautilus|caja|nemo|thunar [unittest options]

The file manager runs on a private X display with the scratch user's home and session bus;
the contextual menu is opened from the keyboard on a selected file and with a right-click on
a window's background, and Tondra's entries are picked by name through the accessibility
tree. Cut in one window and Paste in another must move the item, with its Finder comment, on
disk. Ends with status 77 (skipped) when the file manager, its program or Python loader, or
the tools that drive it are not installed.
"""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import scratch_user  # noqa: E402
from scratch_user import ScratchUser, eventually  # noqa: E402

COMMENT_ATTRIBUTE = "user.xdg.comment"

# How each file manager is asked for a window on a folder, how a file gets selected in it, and
# how it titles a window (the folder's name, unless said otherwise).
HOSTS = {
    "nautilus": {
        "application": "org.gnome.Nautilus",
        "states_showing": False,
        "window": lambda folder: ["nautilus", "--new-window", folder],
        "select": lambda item: ["nautilus", "--select", item],
    },
    "caja": {
        "application": "caja",
        "window": lambda folder: ["caja", "--no-desktop", "--browser", folder],
        "select": None,  # every item of the window, from the keyboard
    },
    "nemo": {
        "application": "nemo",
        "window": lambda folder: ["nemo", folder],
        "select": None,
    },
    "thunar": {
        "application": "thunar",
        "window": lambda folder: ["thunar", folder],
        "select": None,
        "title": lambda folder_name: folder_name + " - Thunar",
    },
}

user = None
name = None


def title(folder_name):
    """The title of the file manager's window on that folder."""
    return HOSTS[name].get("title", lambda shown: shown)(folder_name)


def pasteboard():
    return os.path.join(user.runtime, "tondra-pasteboards", "pb-com.zindor.TondraCM")


class DesktopTest(unittest.TestCase):
    def test_cut_in_one_window_and_paste_in_another_moves_the_item_with_its_comment(self):
        import desktop

        host = HOSTS[name]
        source = user.make_folder("Source")
        report = user.make_file("Source/Report.txt", "Quarterly figures\n")
        os.setxattr(report, COMMENT_ATTRIBUTE, "Figures for the board".encode())
        archive = user.make_folder("Archive")
        user.write_agent_settings(show_submenu=True)

        opening = host["select"](report) if host["select"] else host["window"](source)
        manager = desktop.FileManager(opening[0], host["application"], opening[1:],
                                      os.path.join(user.root, name + ".log"),
                                      host.get("states_showing", True))
        try:
            manager.focus(title("Source"))
            if host["select"]:
                manager.wait_for_item("Report.txt")
            else:
                manager.select_everything("Report.txt")
            manager.open_context_menu(showing="Tondra")
            manager.pick("Tondra", "Cut")
            self.assertTrue(eventually(lambda: os.path.exists(pasteboard())),
                            "the Cut did not reach the clipboard")

            manager.open_window(host["window"](archive), title("Archive"))
            manager.open_context_menu(showing="Tondra", on_background=True)
            manager.pick("Tondra", "Paste")
            moved = os.path.join(archive, "Report.txt")
            self.assertTrue(
                eventually(lambda: os.path.exists(moved) and not os.path.exists(report)),
                "not moved:\n" + user.log())
        finally:
            manager.stop()
        with open(moved) as file:
            self.assertEqual(file.read(), "Quarterly figures\n")
        self.assertEqual(os.getxattr(moved, COMMENT_ATTRIBUTE).decode(), "Figures for the board")
        self.assertNotIn("Unable", user.log())


def main():
    global user, name
    name = sys.argv.pop(1) if len(sys.argv) > 1 else ""
    if name not in HOSTS:
        sys.exit("usage: desktop_test.py %s" % "|".join(HOSTS))
    user = ScratchUser(with_display=True)
    status = 1
    try:
        import desktop
        import host_loading
        loader = host_loading.LOADERS[name]
        program = HOSTS[name]["window"]("")[0]
        scratch_user.skip_unless(loader.missing() or desktop.missing_tools(program))
        user.own_session_bus()
        print(user.install_extensions(), end="", flush=True)
        result = unittest.main(exit=False, verbosity=2).result
        status = 0 if result.wasSuccessful() else 1
    finally:
        user.stop_and_exit(status)


if __name__ == "__main__":
    main()
