// The plug-in's diagnostics: lines in the host's log, never a dialog.
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(TONDRA_LOG)
