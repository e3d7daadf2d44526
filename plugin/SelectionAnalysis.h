// The analysis of a contextual click: what the clicked items are, and whether the private
// clipboard can be pasted on them. Everything is looked up afresh on every click.
#pragma once

#include "CommandAvailability.h"
#include "ProtectedFolders.h"

#include "AE/AEDataModel.h"
#include "CarbonCore/Files.h"

// The commands the context allows: Cut and Copy for a selection of files and folders (Copy
// alone when it holds a protected folder, ProtectedFolders.h), the paste commands the clipboard
// allows when the context is a single volume, the Finder's insertion location or one folder
// (or one symbolic link that leads to a folder: the paste goes into that folder).
// Nothing for a selection holding a volume root or an item that cannot be read.
CommandAvailability Context_GetAvailability(const AEDesc* context);

// Whether the context is one item that is the root folder of a volume.
bool Context_IsSingleVolume(const AEDesc* context);

// Whether the context is one item that is the Finder's insertion location (a click on the
// background of its front window). Prints both items' URLs as a diagnosis.
bool Context_IsInsertionLocation(const AEDesc* context);

struct SelectionSurvey {
    bool readable = true; // false: an item could not be read, or a volume root was among them
    long files = 0;       // plain files and packages
    long folders = 0;     // directories that are not packages; a lone link to one too
    long protectedFolders = 0;
};

// Counts the kinds of the context's items. A context that is not a list holds no items.
SelectionSurvey Context_SurveyItems(const AEDesc* context);

// The paste commands the private clipboard allows on the context's single item.
CommandAvailability Pasteboard_GetPasteAvailability(const AEDesc* context);

// Whether the secure-removal tool is installed: "/usr/bin/which srm" names it.
bool SecureRemovalTool_Exists();

// The volume of the first item on the clipboard, or 0 when it cannot be determined.
FSVolumeRefNum Pasteboard_GetFirstItemVolume();

// The volume of the folder a paste on the context goes into (Context_ExtractPasteFolder), or 0
// when it cannot be determined.
FSVolumeRefNum Context_GetTargetVolume(const AEDesc* context);

// The destination of a paste: the single item of a contextual click.

// Fills destination with the file reference of the context's only item and answers noErr.
// A context that is not a list of exactly one item answers paramErr and leaves destination
// untouched; a list that cannot be counted or whose item is no file answers that failure.
OSErr Context_ExtractTargetFolder(const AEDesc* context, FSRef* destination);

// The folder a paste on the context goes into: the context's only item or, when that item is
// a symbolic link that leads to a folder, that folder. A link clicked is cut, copied and erased
// as itself; a paste on it goes where it leads, as a drop on it would. Fails as
// Context_ExtractTargetFolder does.
OSErr Context_ExtractPasteFolder(const AEDesc* context, FSRef* folder);

// Whether the item is a symbolic link that leads to a folder; folder then refers to the folder.
bool Link_GetFolder(const FSRef& item, FSRef* folder);
