// The platform's logging call. Each line goes to standard error with a timestamp and the
// process's name and id ("2024-05-01 12:00:00.000 TondraAgent[4242:4242] text"), to the system
// log (syslog, facility user, level notice), and, when the environment names a file in
// TONDRA_LOG_FILE, is appended to that file as well, so that tests can read what was logged.
#pragma once

#include "Cocoa/NSString.h"

void NSLogMessage(const NSString& message);

template <typename... Args> void NSLog(const NSString& format, const Args&... arguments) {
    NSLogMessage(stringWithFormat(format, arguments...));
}
