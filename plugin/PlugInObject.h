// The plug-in object the host creates through the plug-in's factory: the one entry point the
// host finds by name, through the factory UUID that the bundle's Info.plist registers for the
// contextual-menu type. The object's interface table and its entries stay inside the module.
#pragma once

#include "CoreFoundation/CFPlugIn.h"

// 9C21DF6C-1F01-49F0-8FB7-05BEB1F23444, as registered under CFPlugInFactories in Info.plist.
#define kTondraCMFactoryID                                                                         \
    CFUUIDGetConstantUUIDWithBytes(nullptr, 0x9C, 0x21, 0xDF, 0x6C, 0x1F, 0x01, 0x49, 0xF0, 0x8F,  \
                                   0xB7, 0x05, 0xBE, 0xB1, 0xF2, 0x34, 0x44)

// A new plug-in object with a reference count of 1, or null when typeID is not the
// contextual-menu type. The allocator is not used.
extern "C" void* TondraCMFactory(CFAllocatorRef allocator, CFUUIDRef typeID);
