// Pasteboard Manager: named pasteboards shared by every process of the user.
//
// A pasteboard holds items in order; each item has a caller-chosen identifier and one or more
// flavors, each a type identifier with its data and flags. A pasteboard reference is a Core
// Foundation object (CFRelease it). Every call is atomic with respect to the calls of other
// processes. Only the owner may put flavors, and PasteboardClear makes the caller's reference
// the owner until someone else clears it.
//
// The owner's clear and the flavors it puts after it are one change: the owner's reference sees
// them at once, every other reference only once the owner's reference is synchronized or
// released, and then all together. A reader never sees part of a writer's contents, and a
// writer that dies before it is done leaves the pasteboard as it was.
//
// A pasteboard whose stored form is damaged, cannot be read, or is larger than 64 MiB answers
// badPasteboardSyncErr (said once per reference on standard error); a change that cannot be
// written answers ioErr (dskFulErr when the disk is full) and leaves the pasteboard as it was.
#pragma once

#include "CoreFoundation/CFArray.h"
#include "CoreFoundation/CFData.h"
#include "CoreFoundation/CFString.h"

struct OpaquePasteboardRef;
using PasteboardRef = OpaquePasteboardRef*;
using PasteboardItemID = void*;

using PasteboardFlavorFlags = UInt32;
inline constexpr PasteboardFlavorFlags kPasteboardFlavorNoFlags = 0;
inline constexpr PasteboardFlavorFlags kPasteboardFlavorSenderOnly = 1u << 0;
inline constexpr PasteboardFlavorFlags kPasteboardFlavorSenderTranslated = 1u << 1;
inline constexpr PasteboardFlavorFlags kPasteboardFlavorNotSaved = 1u << 2;
inline constexpr PasteboardFlavorFlags kPasteboardFlavorRequestOnly = 1u << 3;
inline constexpr PasteboardFlavorFlags kPasteboardFlavorSystemTranslated = 1u << 8;
inline constexpr PasteboardFlavorFlags kPasteboardFlavorPromised = 1u << 9;

using PasteboardSyncFlags = UInt32;
inline constexpr PasteboardSyncFlags kPasteboardModified = 1u << 0;
inline constexpr PasteboardSyncFlags kPasteboardClientIsOwner = 1u << 1;

// The general clipboard and the find pasteboard; a null name asks for a new pasteboard with a
// unique name (see PasteboardCopyName), which goes away with the reference that made it.
#define kPasteboardClipboard CFSTR("com.apple.pasteboard.clipboard")
#define kPasteboardFind CFSTR("com.apple.pasteboard.find")
#define kPasteboardUniqueName static_cast<CFStringRef>(nullptr)

CFTypeID PasteboardGetTypeID();

// Opens the pasteboard of that name. paramErr for an empty name or one too long to store;
// permErr when the user's pasteboard folder is missing and cannot be made safely, or is not
// private to the user.
OSStatus PasteboardCreate(CFStringRef inName, PasteboardRef* outPasteboard);
OSStatus PasteboardCopyName(PasteboardRef inPasteboard, CFStringRef* outName);

// Removes every item and makes this reference the owner.
OSStatus PasteboardClear(PasteboardRef inPasteboard);

// Publishes this reference's changes for every reference to see, then answers
// kPasteboardModified when the pasteboard others see changed since this reference was made or
// last synchronised, and kPasteboardClientIsOwner while this reference is the owner.
PasteboardSyncFlags PasteboardSynchronize(PasteboardRef inPasteboard);

OSStatus PasteboardGetItemCount(PasteboardRef inPasteboard, ItemCount* outItemCount);
// inIndex is 1-based; badPasteboardIndexErr outside 1...count.
OSStatus PasteboardGetItemIdentifier(PasteboardRef inPasteboard, CFIndex inIndex,
                                     PasteboardItemID* outItem);
// The item's flavor types in the order they were put; badPasteboardItemErr for an unknown item.
OSStatus PasteboardCopyItemFlavors(PasteboardRef inPasteboard, PasteboardItemID inItem,
                                   CFArrayRef* outFlavorTypes);
// badPasteboardFlavorErr when the item has no flavor of that type.
OSStatus PasteboardGetItemFlavorFlags(PasteboardRef inPasteboard, PasteboardItemID inItem,
                                      CFStringRef inFlavorType, PasteboardFlavorFlags* outFlags);
OSStatus PasteboardCopyItemFlavorData(PasteboardRef inPasteboard, PasteboardItemID inItem,
                                      CFStringRef inFlavorType, CFDataRef* outData);

// Adds a flavor to the item, making the item when it is new (items keep the order in which
// they first appeared). notPasteboardOwnerErr unless this reference cleared the pasteboard
// last; duplicatePasteboardFlavorErr when the item already has that flavor; memFullErr when
// the pasteboard would grow past 64 MiB; paramErr for a null item, type or data (promised
// data is not supported).
OSStatus PasteboardPutItemFlavor(PasteboardRef inPasteboard, PasteboardItemID inItem,
                                 CFStringRef inFlavorType, CFDataRef inData,
                                 PasteboardFlavorFlags inFlags);
