"""Tondra's menu in GNOME Files (Nautilus 43, nautilus-python's 4.0 interface)."""

import gi

gi.require_version("Nautilus", "4.0")

from gi.repository import GObject, Nautilus  # noqa: E402

import tondra_menu  # noqa: E402


def _new_item(name, label):
    return Nautilus.MenuItem(name=name, label=label, tip="", icon="")


def _attach_submenu(item, children):
    submenu = Nautilus.Menu()
    for child in children:
        submenu.append_item(child)
    item.set_submenu(submenu)


class TondraMenuProvider(GObject.GObject, Nautilus.MenuProvider):
    def get_file_items(self, files):
        click = tondra_menu.click_on_items([info.get_location() for info in files])
        # GNOME Files asks for the background's items next, on every change of selection.
        tondra_menu.ask_ahead(tondra_menu.background_of(click))
        return tondra_menu.menu_items(click, _new_item, _attach_submenu)

    def get_background_items(self, current_folder):
        click = tondra_menu.click_on_background(current_folder.get_location())
        return tondra_menu.menu_items(click, _new_item, _attach_submenu)
