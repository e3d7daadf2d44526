// The contextual menu as text: a command as TITLE<tab>ID, a submenu as its title on a line of
// its own with its entries below it, indented by two spaces. Or, for programs, as one JSON
// array on one line: a command as {"title": TITLE, "id": ID}, a submenu as
// {"title": TITLE, "submenu": [...]}, in the menu's order.
#pragma once

#include "ContextualMenuEntries.h"

#include <cstdio>

void printContextualMenu(const std::vector<ContextualMenuEntry>& entries, std::FILE* stream);
void printContextualMenuAsJson(const std::vector<ContextualMenuEntry>& entries, std::FILE* stream);
