// A Finder window's contextual menu as text, for comparing menus in tests.
#pragma once

#include <string>
#include <vector>

class QMenu;

// The menu as lines, a submenu's entries indented by two spaces; disabled entries in brackets,
// separators as "-".
std::vector<std::string> describeMenu(const QMenu* menu);
