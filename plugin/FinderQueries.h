// Questions the plug-in puts to the Finder by Apple Event: where the Finder would put a new
// item (its insertion location), and what an object specifier it handed out refers to. Every
// question is a 'core' event sent with a wait for the answer, no time-out, and MyIdleFunction
// meanwhile. All but GetFinderPSN are exported from the plug-in's module by name.
#pragma once

#include "AE/AEDataModel.h"
#include "AE/EventRecord.h"
#include "AE/ProcessSerialNumber.h"
#include "CarbonCore/Aliases.h"

// The Finder's serial number: kCurrentProcess when the caller is the Finder itself, else the
// first running process whose bundle identifier is "com.apple.finder". procNotFound, with psn
// untouched, when there is none.
OSErr GetFinderPSN(ProcessSerialNumber* psn);

// Has the Finder resolve desc (an object specifier) into a value of type toType; result then
// belongs to the caller. The status of the first step that failed: errAEDescNotFound when the
// answer holds no value.
extern "C" OSErr CoerceDescToType(const AEDesc* desc, DescType toType, AEDesc* result);

// The folder into which the Finder would put a new item. A document or alias file the Finder
// reports stands for its parent folder; a package stands for itself only while it is the front
// window's target. Once the Finder has named an item the answer is noErr, with the item reduced
// as far as its facts could be read.
extern "C" OSStatus GetFinderInsertionLocationFSRef(FSRef* location);

// The same folder as a new absolute alias record, which then belongs to the caller.
extern "C" OSErr GetFinderInsertionLocationAlias(AliasHandle* alias);

// Called while a send waits for its answer: wait half a second more, and never give up.
extern "C" Boolean MyIdleFunction(EventRecord* event, SInt32* sleepTime, RgnHandle* mouseRgn);
