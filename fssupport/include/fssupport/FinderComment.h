// Finder comments, the free text the Finder shows for an item, read and set by asking the
// Finder itself with Apple Events, so that a moved item keeps its comment.
#pragma once

#include "AE/AppleEvents.h"
#include "CarbonCore/Files.h"
#include "CoreFoundation/CFString.h"

// The Finder's application signature; comment events are addressed by it.
inline constexpr OSType kFinderCreatorType = 'MACS';

// Names the item for the Finder: an object specifier of class 'cobj' (a folder) or 'file'
// whose key is the item's full HFS path as 'utxt', with one ':' added for a folder. The
// specifier belongs to the caller.
OSErr MoreAEOCreateObjSpecifierFromFSRef(const FSRef* item, AEDesc* specifier);

// Reads the item's comment and waits for the Finder's answer. On noErr with a comment the
// caller owns *comment; otherwise *comment is left as the caller set it.
OSErr RVCopyFinderComment(const FSRef* item, CFStringRef* comment);

// Asks the Finder to set the item's comment, without waiting: the result is the send's status,
// not whether the Finder stored the comment.
OSErr RVSetFinderComment(const FSRef* item, CFStringRef comment);

// Whether a Finder runs now to answer the comment events; yes when that cannot be told. With
// none, a read's send finds no one (procNotFound) and a write goes nowhere, so a caller may
// leave both out: naming the item and building the event cost more than the rest of a move of
// a small file.
Boolean RVFinderIsRunning();

// Called while a read waits: sleep half a second, keep waiting.
Boolean TrivialIdleFunction(EventRecord* event, SInt32* sleepTime, RgnHandle* mouseRgn);
