/*
 * Makes IconRefs for the classic system icon types from images named in the icon theme.
 * NewSystemIconRef maps a type to theme names and gives null for a type it does not list;
 * GetIconRef adds the creator check and turns null into noSuchIconErr.
 */
#include "SystemIcons.h"
#include "IconTheme.h"

#include "CarbonCore/MacErrors.h"

IconRef NewSystemIconRef(OSType iconType) {
    switch (iconType) {
    case kAlertCautionIcon:
        return NewIconRef(ThemeIconImages({"dialog-warning"}));
    case kAlertNoteIcon:
        return NewIconRef(ThemeIconImages({"dialog-information"}));
    case kAlertStopIcon:
        return NewIconRef(ThemeIconImages({"dialog-error"}));
    case kGenericFolderIcon:
        return NewIconRef(ThemeIconImages({"folder"}));
    case kGenericDocumentIcon:
        return NewIconRef(ThemeIconImages({"application-x-generic", "text-x-generic"}));
    case kGenericApplicationIcon:
        return NewIconRef(ThemeIconImages({"application-x-executable"}));
    case kGenericHardDiskIcon:
        return NewIconRef(ThemeIconImages({"drive-harddisk"}));
    case kGenericRemovableMediaIcon:
        return NewIconRef(ThemeIconImages({"drive-removable-media", "drive-harddisk"}));
    case kTrashIcon:
        return NewIconRef(ThemeIconImages({"user-trash"}));
    default:
        return nullptr;
    }
}

// The first argument is ignored. The result is set to null before the creator is checked, so after
// noSuchIconErr the caller holds null and not an old reference.
OSErr GetIconRef(SInt16, OSType creator, OSType iconType, IconRef* theIconRef) {
    if (!theIconRef)
        return paramErr;
    *theIconRef = nullptr;
    if (creator != kSystemIconsCreator)
        return noSuchIconErr;
    *theIconRef = NewSystemIconRef(iconType);
    return *theIconRef ? noErr : noSuchIconErr;
}
