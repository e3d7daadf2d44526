// The built plug-in, loaded as the Finder loads it, with its exported functions found by name.
#pragma once

#include "ContextualMenuEntries.h"
#include "ContextualMenuPlugIn.h"

#include "AE/EventRecord.h"
#include "CarbonCore/Aliases.h"

#include <memory>
#include <string>
#include <vector>

struct PlugInFunctions {
    OSStatus (*getInsertionLocation)(FSRef*) = nullptr;
    OSErr (*getInsertionLocationAlias)(AliasHandle*) = nullptr;
    OSErr (*coerceDescToType)(const AEDesc*, DescType, AEDesc*) = nullptr;
    Boolean (*idleFunction)(EventRecord*, SInt32*, RgnHandle*) = nullptr;
    Boolean (*currentProcessHasBundleID)(CFStringRef) = nullptr;
    Boolean (*currentProcessIsFinder)() = nullptr;
};

std::string builtPlugInBundle();

// Loads the plug-in (once per process) and finds its exported functions.
ContextualMenuPlugIn& plugInUnderTest();
const PlugInFunctions& plugInFunctions();

// The commands the plug-in offers for a click on the context.
std::vector<ContextualMenuEntry> examine(const AEDesc* context);

// A 'list' of file references to the paths, as the Finder makes it: a symbolic link is the link.
AEDescList makeContext(const std::vector<std::string>& paths);
