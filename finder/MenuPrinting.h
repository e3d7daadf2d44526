// The contextual menu as text: a command as TITLE<tab>ID, a submenu as its title on a line of
// its own with its entries below it, indented by two spaces.
#pragma once

#include "ContextualMenuEntries.h"

#include <cstdio>

void printContextualMenu(const std::vector<ContextualMenuEntry>& entries, std::FILE* stream);
