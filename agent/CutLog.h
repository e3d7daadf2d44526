// The cut log: a record, in a cache folder of the user, of the items of the latest cut. Before a
// new cut is recorded, the entries of the previous record whose items can no longer be found
// are added, newest first, to one of two lists chosen by the cut behaviour: "ShowFiles.plist"
// for 1, "TrashFiles.plist" for 2, none for any other value. The controller's LogCut message
// runs it (TondraControllerCutLog.cpp), unless the behaviour is 0.
//
// All three files are XML property lists whose root is an array of data elements, each the raw
// bytes of one alias record as the private clipboard holds it.
#pragma once

#include "Cocoa/NSFileManager.h"
#include "Cocoa/NSString.h"

namespace CutLog {

inline const NSString kCutFilesName = QStringLiteral("CutFiles.plist");
inline const NSString kShowFilesName = QStringLiteral("ShowFiles.plist");
inline const NSString kTrashFilesName = QStringLiteral("TrashFiles.plist");

// ~/Library/Caches/Tondra, computed anew on each call; not created here.
NSString cutFilesCacheLocation();

// When the private clipboard holds cut items, records them as the new record (the clipboard
// keeps them). The folder is made when missing, each folder made for the user alone (0700);
// when it cannot be, "Unable to create cache at %@" is logged and nothing recorded. Every file
// of the log is written for the user alone (0600), a file written over too.
void recordCut(const NSString& cacheFolder);

// Sorts the previous record's entries that no longer resolve into the behaviour's list, then
// removes the record through the file manager with the handler. A file of the log that is not
// a list of alias records is logged and moved aside, never overwritten. NO when the record had
// to stay: its lost entries could not be written, or it could not be moved aside.
BOOL forgetCutFiles(NSInteger behavior, const NSString& cacheFolder, NSFileManagerHandler* handler);

} // namespace CutLog
