"""Tondra's menu in Caja 1.26 (caja-python)."""

import gi

gi.require_version("Caja", "2.0")

from gi.repository import GObject, Caja  # noqa: E402

import tondra_menu  # noqa: E402


def _new_item(name, label):
    return Caja.MenuItem(name=name, label=label, tip="", icon="")


def _attach_submenu(item, children):
    submenu = Caja.Menu()
    for child in children:
        submenu.append_item(child)
    item.set_submenu(submenu)


class TondraMenuProvider(GObject.GObject, Caja.MenuProvider):
    def get_file_items(self, window, files):
        click = tondra_menu.click_on_items([info.get_location() for info in files])
        return tondra_menu.menu_items(click, _new_item, _attach_submenu)

    def get_background_items(self, window, current_folder):
        click = tondra_menu.click_on_background(current_folder.get_location())
        return tondra_menu.menu_items(click, _new_item, _attach_submenu)
