"""A user of the file managers for one test program: a scratch home with its runtime, data and
configuration folders, the agent's log, the build's extensions installed by
scripts/install-extensions.sh as a person installs them, a private X display when one is
needed, and the agents started meanwhile stopped at the end.

Everything is pointed at through this process's environment, before any GLib call reads it,
so that the file managers' loaders, `finder` and the agent all see the same user.
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIPPED = 77  # CTest's SKIP_RETURN_CODE for these tests

REPOSITORY = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))


def build_folder():
    build = os.environ.get("TONDRA_BUILD_DIR")
    if not build:
        sys.exit("TONDRA_BUILD_DIR must name the build tree (scripts/run-tests.sh sets it)")
    return os.path.abspath(build)


def finder_program():
    return os.path.join(build_folder(), "bin", "finder")


def agent_program():
    return os.path.join(build_folder(), "PlugIns", "TondraCM.plugin", "Contents", "Resources",
                        "TondraAgent.app", "Contents", "MacOS", "TondraAgent")


def skip_unless(reason_missing):
    """Ends the program as skipped, saying why, when reason_missing is not None."""
    if reason_missing:
        print("SKIPPED: " + reason_missing, flush=True)
        os._exit(SKIPPED)


class VirtualDisplay:
    """Xvfb on a free display number, for GTK and Qt windows. It keeps what was set on it (the
    root window's properties) when its last client leaves, as a desktop's display does."""

    def __init__(self):
        reader, writer = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(writer), "-screen", "0", "1280x800x24", "-nolisten",
             "tcp", "-noreset"], pass_fds=[writer], stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        os.close(writer)
        with os.fdopen(reader) as numbers:
            number = numbers.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.name = ":" + number

    def stop(self):
        self.process.terminate()
        self.process.wait()


class ScratchUser:
    def __init__(self, with_display=False):
        self.root = tempfile.mkdtemp(prefix="tondra-hosts.")
        self.home = os.path.join(self.root, "home")
        self.runtime = os.path.join(self.root, "runtime")
        self.data_home = os.path.join(self.home, ".local", "share")
        self.log_file = os.path.join(self.root, "agent.log")
        os.makedirs(os.path.join(self.home, "Desktop"))
        os.makedirs(self.runtime, mode=0o700)
        self.write_agent_settings(show_submenu=None)
        variables = {
            "HOME": self.home,
            "XDG_RUNTIME_DIR": self.runtime,
            "XDG_DATA_HOME": self.data_home,
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "XDG_CACHE_HOME": os.path.join(self.home, ".cache"),
            "TONDRA_LOG_FILE": self.log_file,
            "THUNARX_DIRS": os.path.join(self.root, "thunarx"),
            "QT_QPA_PLATFORM": "offscreen",
            "GSETTINGS_BACKEND": "memory",
            "LANG": "C.UTF-8",
            "LANGUAGE": "",
        }
        self.display = None
        if with_display:
            self.display = VirtualDisplay()
            variables["DISPLAY"] = self.display.name
            variables["GDK_BACKEND"] = "x11"
            # GTK 4 draws without GL, which Xvfb lacks.
            variables["GSK_RENDERER"] = "cairo"
        os.environ.update(variables)
        os.environ.pop("TONDRA_FINDER", None)
        self.variables = variables

    def own_session_bus(self):
        """Makes the session bus, which must be this program's own (dbus-run-session), start
        its services for this user. The bus starts GVfs, Tracker's indexer and the
        accessibility bus when a file manager first asks for them, in the environment that
        the bus itself was started in: without this they would index, and keep their state
        in, the home of whoever ran the test."""
        from gi.repository import GLib, Gio

        bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                      "UpdateActivationEnvironment",
                      GLib.Variant("(a{ss})", (self.variables,)), None,
                      Gio.DBusCallFlags.NONE, -1, None)

    def install_extensions(self):
        """scripts/install-extensions.sh install, for this build; its output."""
        installed = subprocess.run(
            [os.path.join(REPOSITORY, "scripts", "install-extensions.sh"), "install"],
            capture_output=True, text=True, env=dict(os.environ, TONDRA_BUILD_DIR=build_folder()))
        if installed.returncode != 0:
            raise RuntimeError("install-extensions.sh failed:\n" + installed.stdout +
                               installed.stderr)
        return installed.stdout

    def write_agent_settings(self, show_submenu):
        """The agent's settings: no progress window, which would take the place of the
        questions; a life span long enough for the test; ShowSubmenu when given."""
        folder = os.path.join(self.home, "Library", "Preferences")
        os.makedirs(folder, exist_ok=True)
        submenu = ""
        if show_submenu is not None:
            submenu = "\t<key>ShowSubmenu</key>\n\t<integer>%d</integer>\n" % int(show_submenu)
        with open(os.path.join(folder, "com.zindor.TondraAgent.plist"), "w") as settings:
            settings.write(
                '<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0">\n<dict>\n'
                "\t<key>AgentLifeSpan</key>\n\t<real>10</real>\n"
                "\t<key>ProgressWindowDelay</key>\n\t<real>3600</real>\n"
                + submenu + "</dict>\n</plist>\n")

    def clear_clipboard(self):
        folder = os.path.join(self.runtime, "tondra-pasteboards")
        if os.path.isdir(folder):
            shutil.rmtree(folder)

    def make_file(self, relative, contents="text\n"):
        path = os.path.join(self.home, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as file:
            file.write(contents)
        return path

    def make_folder(self, relative):
        path = os.path.join(self.home, relative)
        os.makedirs(path, exist_ok=True)
        return path

    def finder(self, *arguments):
        """`finder ARGUMENT...` run to its end: (status, standard output, standard error)."""
        done = subprocess.run([finder_program()] + list(arguments), capture_output=True,
                              stdin=subprocess.DEVNULL, timeout=60)
        return (done.returncode, done.stdout.decode("utf-8", "replace"),
                done.stderr.decode("utf-8", "replace"))

    def log(self):
        try:
            with open(self.log_file, encoding="utf-8", errors="replace") as log:
                return log.read()
        except OSError:
            return ""

    def running_agents(self):
        """The build's agents started by this user (its HOME), by process ID."""
        agent = agent_program()
        found = []
        for name in os.listdir("/proc"):
            if not name.isdigit():
                continue
            try:
                if os.readlink("/proc/%s/exe" % name) != agent:
                    continue
                with open("/proc/%s/environ" % name, "rb") as environ:
                    variables = environ.read().split(b"\0")
            except OSError:
                continue
            if ("HOME=" + self.home).encode() in variables:
                found.append(int(name))
        return found

    def stop(self):
        for pid in self.running_agents():
            try:
                os.kill(pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
        deadline = time.monotonic() + 10
        while self.running_agents() and time.monotonic() < deadline:
            time.sleep(0.05)
        if self.display:
            self.display.stop()
        shutil.rmtree(self.root, ignore_errors=True)

    def stop_and_exit(self, status):
        """Stops the user, then leaves the process at once with status: the objects of the
        file managers' loaded extensions and of the accessibility connections cannot outlive the
        interpreter's end."""
        self.stop()
        sys.stdout.flush()
        sys.stderr.flush()
        os._exit(status)


def eventually(condition, seconds=30, between=None):
    """Asks condition until it holds or the time is up; its last answer. between() runs while
    waiting (a turn of the GLib main loop, say)."""
    deadline = time.monotonic() + seconds
    while True:
        if condition():
            return True
        if time.monotonic() > deadline:
            return False
        if between:
            between()
        time.sleep(0.02)
