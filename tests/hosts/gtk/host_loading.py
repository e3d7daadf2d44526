"""The GTK file managers' own extension loaders, run in this Python process.

Each file manager loads Python extensions through a module of its own (libnautilus-python.so,
libnemo-python.so, libcaja-python.so, thunarx-python.so): it scans the per-user extension
folder, imports each file and registers every menu provider class it finds as a GType of its
own, whose C interface calls the Python methods. A HostLoader opens that very module and asks
it, through the file manager's C interface (the introspection bindings, or the C library where
they leave a call out), for the menu items of a click, as the file manager does on a
right-click. The file objects handed over implement the file manager's FileInfo interface.

The modules start Python themselves when they run inside the file manager; here Python is
running already, so they skip their start-up, and what it would have filled in (the Python
types of the bindings they check extension classes against) is filled in here.
"""

import ctypes
import os

import gi
from gi.repository import GLib, GObject, Gio

_capsule_pointer = ctypes.pythonapi.PyCapsule_GetPointer
_capsule_pointer.restype = ctypes.c_void_p
_capsule_pointer.argtypes = [ctypes.py_object, ctypes.c_char_p]

_gobject = ctypes.CDLL("libgobject-2.0.so.0")
_gobject.g_type_name.restype = ctypes.c_char_p
_gobject.g_type_name.argtypes = [ctypes.c_size_t]
_glib = ctypes.CDLL("libglib-2.0.so.0")
_glib.g_list_append.restype = ctypes.c_void_p
_glib.g_list_append.argtypes = [ctypes.c_void_p, ctypes.c_void_p]


def _pointer_of(gobject):
    return _capsule_pointer(gobject.__gpointer__, None)


class _GList(ctypes.Structure):
    pass


_GList._fields_ = [
    ("data", ctypes.c_void_p),
    ("next", ctypes.POINTER(_GList)),
    ("prev", ctypes.POINTER(_GList)),
]


def _python_object_of(pointer):
    """The Python object of a GObject pointer that C code returned (a new reference taken
    through PyGObject's own C interface)."""
    api = _capsule_pointer(gi._gi._PyGObject_API, b"gobject._PyGObject_API")
    slots = ctypes.cast(api, ctypes.POINTER(ctypes.c_void_p))
    new_object = ctypes.PYFUNCTYPE(ctypes.py_object, ctypes.c_void_p)(slots[3])
    return new_object(pointer)


def turn_main_loop():
    """Runs what is due on the default GLib main context, as the file manager's main loop
    does between two events."""
    context = GLib.MainContext.default()
    while context.iteration(False):
        pass


_windows = []


def _window():
    """The window the click is in: GTK 3's, as the window-taking hosts assert (DISPLAY must
    name a display)."""
    if not _windows:
        gi.require_version("Gtk", "3.0")
        from gi.repository import Gtk
        _windows.append(Gtk.Window())
    return _windows[0]


class _TypeModule(GObject.TypeModule):
    """What the file manager gives an extension module to register its types in."""

    def do_load(self):
        return True

    def do_unload(self):
        pass


def _file_info_class(interface):
    """A file object of the host's FileInfo interface for a Gio.File, as the host hands its
    own file objects to extensions."""

    class FileInfo(GObject.Object, interface):
        def __init__(self, location):
            super().__init__()
            self._location = location

        def get_location(self):
            return self._location

        def get_uri(self):
            return self._location.get_uri()

        def get_uri_scheme(self):
            return self._location.get_uri_scheme()

        def get_name(self):
            return self._location.get_basename()

        def get_parent_location(self):
            return self._location.get_parent()

        def get_parent_uri(self):
            parent = self._location.get_parent()
            return parent.get_uri() if parent else None

        def is_directory(self):
            kind = self._location.query_file_type(Gio.FileQueryInfoFlags.NOFOLLOW_SYMLINKS)
            return kind == Gio.FileType.DIRECTORY

        def is_gone(self):
            return not self._location.query_exists()

    FileInfo.__name__ = "Test%sFileInfo" % interface.__module__.rsplit(".", 1)[-1]
    return FileInfo


class HostLoader:
    """One file manager's extension loader; subclasses say where it is and how it is called."""

    name = ""  # as in the test names and install.sh
    namespace = ""
    version = ""
    loader = ""  # the extension module of the file manager that runs Python extensions
    extension_folder = ""  # below the user's data folder

    def __init__(self):
        gi.require_version(self.namespace, self.version)
        self.bindings = __import__("gi.repository." + self.namespace, fromlist=["_"])
        self.FileInfo = _file_info_class(self.bindings.FileInfo)
        self.library = None
        self.provider = None

    @classmethod
    def missing(cls):
        """Why this file manager's extensions cannot be loaded here, or None."""
        if not os.path.exists(cls.loader):
            return "%s is not installed (no %s)" % (cls.name, cls.loader)
        try:
            gi.require_version(cls.namespace, cls.version)
        except ValueError as error:
            return "the %s %s bindings are not installed (%s)" % (cls.namespace, cls.version,
                                                                 error)
        return None

    def _set_binding_types(self, names):
        """Fills in the Python types that the loader would take from the bindings at its own
        start of Python; without them it cannot tell a provider class."""
        ctypes.c_void_p.in_dll(self.library, "_PyGObject_API").value = _capsule_pointer(
            gi._gi._PyGObject_API, b"gobject._PyGObject_API")
        for name in names:
            symbol = "_Py%s%s_Type" % (self.namespace, name)
            ctypes.c_void_p.in_dll(self.library, symbol).value = id(getattr(self.bindings, name))
        try:
            gi.require_version("Gtk", "3.0")
            from gi.repository import Gtk
            ctypes.c_void_p.in_dll(self.library, "_PyGtkWidget_Type").value = id(Gtk.Widget)
        except ValueError:
            pass

    def load(self):
        """Runs the loader over the user's extension folders; the one menu provider it
        registered (AssertionError when there is not exactly one)."""
        # PyDLL: the loader calls into Python, so the call keeps the interpreter's lock.
        self.library = ctypes.PyDLL(self.loader, mode=ctypes.RTLD_GLOBAL)
        self._set_binding_types(self.binding_type_names)
        self.module = _TypeModule()
        self.module.use()
        providers = []
        for type_name in self._initialize():
            gtype = GObject.type_from_name(type_name)
            if gtype.is_a(self.bindings.MenuProvider.__gtype__):
                providers.append(GObject.new(gtype))
        assert len(providers) == 1, "menu providers registered: %r" % providers
        self.provider = providers[0]
        return self.provider

    def _initialize(self):
        prefix = self.name
        getattr(self.library, prefix + "_module_initialize")(
            ctypes.c_void_p(_pointer_of(self.module)))
        types = ctypes.POINTER(ctypes.c_size_t)()
        count = ctypes.c_int()
        getattr(self.library, prefix + "_module_list_types")(ctypes.byref(types),
                                                             ctypes.byref(count))
        return [_gobject.g_type_name(types[index]).decode() for index in range(count.value)]

    def file_info(self, path_or_uri):
        if "://" in path_or_uri:
            return self.FileInfo(Gio.File.new_for_uri(path_or_uri))
        return self.FileInfo(Gio.File.new_for_path(path_or_uri))

    # What the file manager shows: [(label, command name or None, [children])].
    def tree(self, items):
        return [(self.label(item), self.item_name(item), self.tree(self.children(item)))
                for item in items]

    def find(self, items, label):
        """The item of that label, in items or their submenus (None when there is none)."""
        for item in items:
            if self.label(item) == label:
                return item
            found = self.find(self.children(item), label)
            if found is not None:
                return found
        return None

    def label(self, item):
        return item.props.label

    def item_name(self, item):
        return item.props.name

    def activate(self, item):
        item.activate()

    def children(self, item):
        submenu = item.props.menu
        return submenu.get_items() if submenu else []


class NautilusLoader(HostLoader):
    name = "nautilus"
    namespace = "Nautilus"
    version = "4.0"
    loader = "/usr/lib/x86_64-linux-gnu/nautilus/extensions-4/libnautilus-python.so"
    extension_folder = "nautilus-python/extensions"
    binding_type_names = ["ColumnProvider", "Column", "InfoProvider", "MenuItem",
                          "MenuProvider", "Menu", "OperationHandle", "PropertiesItem",
                          "PropertiesModelProvider", "PropertiesModel"]

    # Each click comes in a turn of the main loop of its own, as in GNOME Files, where what
    # the extension does until the loop turns again belongs to that click.
    def file_items(self, paths):
        turn_main_loop()
        return self.bindings.MenuProvider.get_file_items(
            self.provider, [self.file_info(path) for path in paths])

    def background_items(self, folder):
        turn_main_loop()
        return self.bindings.MenuProvider.get_background_items(self.provider,
                                                               self.file_info(folder))

    def change_of_selection(self, paths):
        """The items and the background's items of a window showing the folder of the first
        of these paths, as GNOME Files asks for both on every change of selection, in one turn
        of its main loop."""
        turn_main_loop()
        items = self.bindings.MenuProvider.get_file_items(
            self.provider, [self.file_info(path) for path in paths])
        background = self.bindings.MenuProvider.get_background_items(
            self.provider, self.file_info(os.path.dirname(paths[0])))
        return items, background


class WindowedLoader(HostLoader):
    """Nemo and Caja: the calls of GNOME Files 3 with the window as first argument."""

    def _window(self):
        return _window()

    def file_items(self, paths):
        return self.bindings.MenuProvider.get_file_items(
            self.provider, self._window(), [self.file_info(path) for path in paths])

    def background_items(self, folder):
        return self.bindings.MenuProvider.get_background_items(
            self.provider, self._window(), self.file_info(folder))


class NemoLoader(WindowedLoader):
    name = "nemo"
    namespace = "Nemo"
    version = "3.0"
    loader = "/usr/lib/x86_64-linux-gnu/nemo/extensions-3.0/libnemo-python.so"
    extension_folder = "nemo-python/extensions"
    binding_type_names = ["ColumnProvider", "Column", "InfoProvider", "LocationWidgetProvider",
                          "MenuItem", "MenuProvider", "Menu", "NameAndDescProvider",
                          "OperationHandle", "PropertyPageProvider", "PropertyPage"]


class CajaLoader(WindowedLoader):
    name = "caja"
    namespace = "Caja"
    version = "2.0"
    loader = "/usr/lib/x86_64-linux-gnu/caja/extensions-2.0/libcaja-python.so"
    extension_folder = "caja-python/extensions"
    binding_type_names = ["ColumnProvider", "Column", "InfoProvider", "LocationWidgetProvider",
                          "MenuItem", "MenuProvider", "Menu", "OperationHandle",
                          "PropertyPageProvider", "PropertyPage"]


class ThunarLoader(HostLoader):
    """Thunar: its extension modules are loaded by libthunarx's own provider factory from
    THUNARX_DIRS; the menu provider calls are missing from the bindings, so they go through
    libthunarx itself."""

    name = "thunar"
    namespace = "Thunarx"
    version = "3.0"
    loader = "/usr/lib/x86_64-linux-gnu/thunarx-3/thunarx-python.so"
    extension_folder = "thunarx-python/extensions"
    binding_type_names = ["FileInfo", "MenuItem", "MenuProvider", "Menu",
                          "PreferencesProvider", "PropertyPageProvider", "PropertyPage",
                          "ProviderPlugin", "RenamerProvider", "Renamer"]

    # ThunarxFileInfoIface: the parent interface (two GTypes), then get_name, get_uri,
    # get_parent_uri, get_uri_scheme, get_mime_type, has_mime_type, is_directory, ...
    IS_DIRECTORY_OFFSET = 2 * ctypes.sizeof(ctypes.c_size_t) + 6 * ctypes.sizeof(ctypes.c_void_p)

    def __init__(self):
        super().__init__()
        # libthunarx asks the clicked folder whether it is one through the interface's C
        # table, which the bindings leave empty for a class made in Python.
        _gobject.g_type_class_ref.restype = ctypes.c_void_p
        _gobject.g_type_class_ref.argtypes = [ctypes.c_size_t]
        _gobject.g_type_interface_peek.restype = ctypes.c_void_p
        _gobject.g_type_interface_peek.argtypes = [ctypes.c_void_p, ctypes.c_size_t]
        klass = _gobject.g_type_class_ref(hash(self.FileInfo.__gtype__))
        table = _gobject.g_type_interface_peek(klass, hash(self.bindings.FileInfo.__gtype__))
        self._is_directory = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p)(
            lambda pointer: int(_python_object_of(pointer).is_directory()))
        ctypes.c_void_p.from_address(table + self.IS_DIRECTORY_OFFSET).value = ctypes.cast(
            self._is_directory, ctypes.c_void_p).value

    def _initialize(self):
        # Thunar opens its extension modules by name from THUNARX_DIRS: a folder holding the
        # Python loader alone. The module is used (opened) with the interpreter's lock held,
        # as the loader calls into Python without taking it.
        modules = os.environ["THUNARX_DIRS"]
        os.makedirs(modules, exist_ok=True)
        link = os.path.join(modules, os.path.basename(self.loader))
        if not os.path.lexists(link):
            os.symlink(self.loader, link)
        self.thunarx = ctypes.PyDLL("libthunarx-3.so.0")
        for call in ("get_file_menu_items", "get_folder_menu_items"):
            function = getattr(self.thunarx, "thunarx_menu_provider_" + call)
            function.restype = ctypes.POINTER(_GList)
            function.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_void_p]
        self.thunar_module = self.bindings.ProviderModule.new(
            os.path.splitext(os.path.basename(self.loader))[0])
        gobject = ctypes.PyDLL("libgobject-2.0.so.0")
        if not gobject.g_type_module_use(ctypes.c_void_p(_pointer_of(self.thunar_module))):
            raise AssertionError("Thunar could not open " + link)
        types = ctypes.POINTER(ctypes.c_size_t)()
        count = ctypes.c_int()
        self.thunarx.thunarx_provider_plugin_get_type  # the interface's calls are in libthunarx
        self.library.thunar_extension_list_types(ctypes.byref(types), ctypes.byref(count))
        return [_gobject.g_type_name(types[index]).decode() for index in range(count.value)]

    def _items(self, glist):
        items = []
        node = glist
        while node:
            items.append(_python_object_of(node.contents.data))
            node = node.contents.next
        return items

    def file_items(self, paths):
        files = None
        infos = [self.file_info(path) for path in paths]
        for info in infos:
            files = _glib.g_list_append(files, _pointer_of(info))
        return self._items(self.thunarx.thunarx_menu_provider_get_file_menu_items(
            _pointer_of(self.provider), _pointer_of(_window()), files))

    def background_items(self, folder):
        info = self.file_info(folder)
        return self._items(self.thunarx.thunarx_menu_provider_get_folder_menu_items(
            _pointer_of(self.provider), _pointer_of(_window()),
            _pointer_of(info)))


LOADERS = {loader.name: loader for loader in (NautilusLoader, NemoLoader, CajaLoader,
                                              ThunarLoader)}
