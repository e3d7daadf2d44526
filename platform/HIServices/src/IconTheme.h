// Icons of the installed freedesktop icon theme, by icon name.
#pragma once

#include "IconRefData.h"

#include <string>
#include <vector>

// The PNG images of the first name, tried in order, that the theme has: Adwaita first, then
// hicolor, in the icon folders of $XDG_DATA_HOME and $XDG_DATA_DIRS. Only the fixed-size folders
// ("16x16" ... "512x512") are searched, in every context; symbolic icons are skipped. Empty when
// no name is found.
std::vector<IconImage> ThemeIconImages(const std::vector<std::string>& names);
