// Where the Finder stand-in is, for a plug-in that reaches Tondra only through its command line.
#pragma once

#include <QString>

// TONDRA_FINDER when it is set, else the absolute path that `tondra install` wrote to
// ${XDG_DATA_HOME:-~/.local/share}/tondra/finder-path. Empty, with the reason logged, when
// neither names an executable file.
QString finderProgram();
