// What the Finder names as its insertion location may be an item that cannot hold new items.
#pragma once

#include "CarbonCore/Files.h"

// Turns the item into the folder the Finder would put a new item in: a folder or volume stays;
// a document or alias file becomes its parent folder; a package stays while it is the front
// window's target and becomes its parent folder when the window shows another object. A fact
// that cannot be read leaves the item as far as it was reduced.
void InsertionLocation_Reduce(FSRef* location);

// The object the Finder's front window shows. False, with a diagnostic line on standard
// output for a failed send or answer, when it cannot be had.
bool FrontWindow_CopyTarget(FSRef* target);
