// The private clipboard: a named pasteboard of its own on which the plug-in leaves the items
// the user cut or copied, for the agent to paste later. Each item is the raw bytes of an alias
// record of one selected object, with one flavor saying whether the contents were cut or
// copied. Every call opens the pasteboard afresh by name and keeps nothing.
#pragma once

#include "AE/AEDataModel.h"
#include "CoreFoundation/CFString.h"
#include "HIServices/Pasteboard.h"

#include <vector>

// The pasteboard's name (the plug-in's bundle identifier) and the flavor of every item.
#define kTondraPasteboardName CFSTR("com.zindor.TondraCM")
#define kTondraCutFlavor CFSTR("com.zindor.TondraCM.cut")
#define kTondraCopyFlavor CFSTR("com.zindor.TondraCM.copy")

// Replaces the clipboard's contents with the context's file references, as cut items for
// kTondraCmdCut and as copied items for any other command. Item n is the nth object of the
// list; objects that are not files, or for which no alias record can be made, are left out
// without renumbering the others. A context that is not a list, or an empty one, leaves the
// clipboard as it was.
void Context_StoreInPasteboard(const AEDesc* context, SInt32 commandID);

// Whether the clipboard holds cut items, judged by the first item's first flavor.
Boolean Pasteboard_ContentsWereCut();

// The alias-record bytes of every readable item, in clipboard order (empty when the
// clipboard cannot be opened). With clear, contents that were cut are removed after reading,
// so that they are pasted only once; copied contents stay.
std::vector<std::vector<UInt8>> Pasteboard_GetFiles(Boolean clear);

// The data of item `index`'s (1-based) first flavor, whatever its type, into bytes: cut and
// copied items read alike. False when the item or its data cannot be read.
Boolean Pasteboard_CopyFirstFlavorData(PasteboardRef pasteboard, CFIndex index,
                                       std::vector<UInt8>& bytes);
