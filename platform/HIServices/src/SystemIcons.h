// The system's own icons, by icon type, from the icon theme.
#pragma once

#include "IconRefData.h"

// A new IconRef for one of the system icon types of Icons.h, or nothing.
IconRef NewSystemIconRef(OSType iconType);
