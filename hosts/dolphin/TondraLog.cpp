/*
 * Defines the plug-in's logging category, with messages below warning level off by default.
 */
#include "TondraLog.h"

Q_LOGGING_CATEGORY(TONDRA_LOG, "tondra.dolphin", QtWarningMsg)
