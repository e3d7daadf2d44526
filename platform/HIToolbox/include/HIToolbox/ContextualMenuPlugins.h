// Contextual-menu plug-ins: the type a host asks factories for, the interface it queries, the
// table it calls through, and the keys of the command records a plug-in returns.
#pragma once

#include "AE/AEDataModel.h"
#include "CoreFoundation/CFPlugInCOM.h"

// 2F6522E9-3E66-11D5-80A7-003065B300BC
#define kContextualMenuTypeID                                                                      \
    CFUUIDGetConstantUUIDWithBytes(nullptr, 0x2F, 0x65, 0x22, 0xE9, 0x3E, 0x66, 0x11, 0xD5, 0x80,  \
                                   0xA7, 0x00, 0x30, 0x65, 0xB3, 0x00, 0xBC)

// 32997B62-3E66-11D5-BEAB-003065B300BC
#define kContextualMenuInterfaceID                                                                 \
    CFUUIDGetConstantUUIDWithBytes(nullptr, 0x32, 0x99, 0x7B, 0x62, 0x3E, 0x66, 0x11, 0xD5, 0xBE,  \
                                   0xAB, 0x00, 0x30, 0x65, 0xB3, 0x00, 0xBC)

// A command record holds its title as 'pnam' and its command ID as 'cmcd'; a submenu record
// holds its title as 'pnam' and its list of command records as 'cmsb'. A title is of type
// typeCFStringRef: its data is the string reference itself, which the record hands over to the
// host (the host releases it).
inline constexpr AEKeyword keyContextualMenuCommandID = 'cmcd';
inline constexpr AEKeyword keyContextualMenuSubmenu = 'cmsb';

// The interface a host calls through: the component model's three methods, then the menu's.
struct ContextualMenuInterfaceStruct {
    IUNKNOWN_C_GUTS;
    OSStatus (*ExamineContext)(void* thisInstance, const AEDesc* inContext,
                               AEDescList* outCommandPairs);
    OSStatus (*HandleSelection)(void* thisInstance, AEDesc* inContext, SInt32 inCommandID);
    void (*PostMenuCleanup)(void* thisInstance);
};
