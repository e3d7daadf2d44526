// The agent messages as the agent names them (names in TondraMessages.h): one constant string per
// message. The destination chooser passes the address of kTondraCopyToNotification or
// kTondraMoveToNotification as its operation tag and compares addresses, so each constant is one
// shared object.
#pragma once

#include "Cocoa/NSString.h"

extern const NSString kTondraConfigureNotification;
extern const NSString kTondraCopyFilesNotification;
extern const NSString kTondraCopyToNotification;
extern const NSString kTondraLogCutNotification;
extern const NSString kTondraMakeAliasesNotification;
extern const NSString kTondraMoveFilesNotification;
extern const NSString kTondraMoveSecurelyNotification;
extern const NSString kTondraMoveToNotification;
