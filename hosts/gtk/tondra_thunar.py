"""Tondra's menu in Thunar 4.18 (thunarx-python)."""

import gi

gi.require_version("Thunarx", "3.0")

from gi.repository import GObject, Thunarx  # noqa: E402

import tondra_menu  # noqa: E402


def _new_item(name, label):
    return Thunarx.MenuItem(name=name, label=label, tooltip="", icon=None)


def _attach_submenu(item, children):
    submenu = Thunarx.Menu()
    for child in children:
        submenu.append_item(child)
    item.set_menu(submenu)


class TondraMenuProvider(GObject.GObject, Thunarx.MenuProvider):
    def get_file_menu_items(self, window, files):
        click = tondra_menu.click_on_items([info.get_location() for info in files])
        return tondra_menu.menu_items(click, _new_item, _attach_submenu)

    def get_folder_menu_items(self, window, folder):
        click = tondra_menu.click_on_background(folder.get_location())
        return tondra_menu.menu_items(click, _new_item, _attach_submenu)
