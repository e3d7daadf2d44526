#!/usr/bin/python3
"""`./tondra install` and `./tondra uninstall` (scripts/install-extensions.sh) in scratch
homes: install puts each GTK file manager's extension where its Python loader looks, and
uninstall takes out exactly what install put, the folders it made included, whatever the home
held before. The build tree is a stand-in holding a Finder stand-in and a file in the place of
Dolphin's built plug-in, which install copies where Dolphin is installed.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import host_loading  # noqa: E402
import scratch_user  # noqa: E402

SCRIPT = os.path.join(scratch_user.REPOSITORY, "scripts", "install-extensions.sh")


def snapshot(home):
    """Every folder and file below home, a file with its contents."""
    found = {}
    for folder, folders, files in os.walk(home):
        for name in folders:
            found[os.path.relpath(os.path.join(folder, name), home) + "/"] = None
        for name in files:
            path = os.path.join(folder, name)
            with open(path, "rb") as file:
                found[os.path.relpath(path, home)] = file.read()
    return found


class InstallTest(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="tondra-install.")
        self.home = os.path.join(self.root, "home")
        os.makedirs(self.home)
        self.build = os.path.join(self.root, "build")
        os.makedirs(os.path.join(self.build, "bin"))
        self.finder = os.path.join(self.build, "bin", "finder")
        with open(self.finder, "w") as program:
            program.write("#!/bin/sh\necho '[]'\n")
        os.chmod(self.finder, 0o755)
        plugin = os.path.join(self.build, "hosts", "dolphin", "plugins", "kf5", "kfileitemaction")
        os.makedirs(plugin)
        with open(os.path.join(plugin, "tondrafileitemaction.so"), "wb") as file:
            file.write(b"a stand-in for the built plug-in")

    def tearDown(self):
        shutil.rmtree(self.root)

    def run_script(self, action):
        environment = {name: value for name, value in os.environ.items()
                       if not name.startswith("XDG_")}
        environment.update(HOME=self.home, TONDRA_BUILD_DIR=self.build)
        done = subprocess.run([SCRIPT, action], env=environment, capture_output=True, text=True)
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        return done.stdout

    def test_uninstall_takes_out_exactly_what_install_put(self):
        def user_files_in_the_extension_folders():
            for loader in host_loading.LOADERS.values():
                folder = os.path.join(self.home, ".local", "share", loader.extension_folder)
                os.makedirs(folder)
                with open(os.path.join(folder, "theirs.py"), "w") as file:
                    file.write("# the user's own extension\n")

        def a_data_folder_only():
            os.makedirs(os.path.join(self.home, ".local", "share"))

        def the_users_own_empty_folders():
            for folder in (".config/environment.d", ".config/plasma-workspace/env",
                           ".local/lib/qt5/plugins/kf5/kfileitemaction"):
                os.makedirs(os.path.join(self.home, folder))

        homes = [
            ("an empty home", lambda: None, 1),
            ("a home with a data folder", a_data_folder_only, 1),
            ("empty folders of the user's where install puts files", the_users_own_empty_folders,
             1),
            ("extension folders holding the user's files", user_files_in_the_extension_folders,
             1),
            ("an empty home, installed twice", lambda: None, 2),
        ]
        for what, prepare, installs in homes:
            with self.subTest(home=what):
                shutil.rmtree(self.home)
                os.makedirs(self.home)
                prepare()
                before = snapshot(self.home)
                for _ in range(installs):
                    said = self.run_script("install")
                data = os.path.join(self.home, ".local", "share")
                with open(os.path.join(data, "tondra", "finder-path")) as record:
                    self.assertEqual(record.read(), self.finder + "\n")
                for loader in host_loading.LOADERS.values():
                    if loader.missing() or shutil.which(loader.name) is None:
                        continue
                    folder = os.path.join(data, loader.extension_folder)
                    self.assertIn(folder, said)
                    self.assertEqual(
                        sorted(name for name in os.listdir(folder) if name.startswith("tondra")),
                        sorted(["tondra_%s.py" % loader.name, "tondra_menu.py"]))
                if shutil.which("dolphin"):
                    self.assertTrue(os.path.isfile(os.path.join(
                        self.home, ".local", "lib", "qt5", "plugins", "kf5", "kfileitemaction",
                        "tondrafileitemaction.so")))
                self.run_script("uninstall")
                self.assertEqual(snapshot(self.home), before)


if __name__ == "__main__":
    unittest.main(verbosity=2)
