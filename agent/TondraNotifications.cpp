/*
 * Defines the shared notification names. Its own header must stay included: the extern
 * declarations there give these const objects external linkage, without which other files could
 * not link to them.
 */
#include "TondraNotifications.h"

#include "TondraMessages.h"

// QStringLiteral needs a literal, so each message name must remain a macro expanding to one.
const NSString kTondraConfigureNotification = QStringLiteral(kTondraConfigureMessageName);
const NSString kTondraCopyFilesNotification = QStringLiteral(kTondraCopyFilesMessageName);
const NSString kTondraCopyToNotification = QStringLiteral(kTondraCopyToMessageName);
const NSString kTondraLogCutNotification = QStringLiteral(kTondraLogCutMessageName);
const NSString kTondraMakeAliasesNotification = QStringLiteral(kTondraMakeAliasesMessageName);
const NSString kTondraMoveFilesNotification = QStringLiteral(kTondraMoveFilesMessageName);
const NSString kTondraMoveSecurelyNotification = QStringLiteral(kTondraMoveSecurelyMessageName);
const NSString kTondraMoveToNotification = QStringLiteral(kTondraMoveToMessageName);
