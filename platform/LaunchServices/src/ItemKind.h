// The kind of an item, in Launch Services' flags, from the facts gathered about it.
#pragma once

#include "ItemFacts.h"
#include "LaunchServices/LSInfo.h"

// Plain file, package, application, container, alias file, symlink, invisible, volume.
LSItemInfoFlags BasicItemFlags(const ItemFacts& facts);

// The flags of an application's kind: every application here runs natively; none is a
// Classic application and none declares a preference between the two.
LSItemInfoFlags AppTypeItemFlags(LSItemInfoFlags basicFlags);

struct TypeAndCreator {
    OSType type = 0;
    OSType creator = 0;
};

// A file's Finder type and creator; a package's CFBundlePackageType and CFBundleSignature.
TypeAndCreator ItemTypeAndCreator(const ItemFacts& facts, LSItemInfoFlags basicFlags);
