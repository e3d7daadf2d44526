/*
 * Converts a plug-in's command list into plain entries, going down into submenus by recursion.
 * Each title is a bare CFStringRef stored in its record, and takeTitle assumes the reference it
 * carries, so a list must be read just once: a second reading would release the same strings
 * again.
 */
#include "ContextualMenuEntries.h"

#include "AE/AECppSupport.h"
#include "CoreFoundation/CFCppSupport.h"
#include "HIToolbox/ContextualMenuPlugins.h"

#include <cstdio>

namespace {

// The record's 'pnam' string, which the record hands over to the host.
CFRef<CFStringRef> takeTitle(const AERecord* record) {
    CFStringRef title = nullptr;
    DescType type = typeNull;
    Size size = 0;
    OSErr status =
        AEGetParamPtr(record, keyAEName, typeCFStringRef, &type, &title, sizeof title, &size);
    // The data must be exactly one pointer wide to be a string reference.
    if (status != noErr || size != sizeof title)
        return {};
    return CFRef<CFStringRef>(title);
}

std::optional<ContextualMenuEntry> takeEntry(const AERecord* record) {
    // Taken before the rest is looked at, so the title is released even when the record proves to
    // be no command.
    CFRef<CFStringRef> title = takeTitle(record);
    if (!title)
        return std::nullopt;
    ContextualMenuEntry entry{CFStringCopyStdString(title.get()), std::nullopt, {}};

    ScopedAEDesc submenu;
    // A submenu wins when the record also has a command ID, and it may be empty.
    if (AEGetParamDesc(record, keyContextualMenuSubmenu, typeAEList, submenu.get()) == noErr) {
        entry.submenu = takeContextualMenuEntries(submenu.get());
        return entry;
    }
    SInt32 commandID = 0;
    DescType type = typeNull;
    Size size = 0;
    if (AEGetParamPtr(record, keyContextualMenuCommandID, typeSInt32, &type, &commandID,
                      sizeof commandID, &size) != noErr)
        return std::nullopt;
    entry.commandID = commandID;
    return entry;
}

} // namespace

std::vector<ContextualMenuEntry> takeContextualMenuEntries(const AEDescList* commandList) {
    std::vector<ContextualMenuEntry> entries;
    long count = 0;
    if (AECountItems(commandList, &count) != noErr)
        return entries;
    // Apple Event lists count from 1. If the second of three records is bad, the first and third
    // are still returned, in order.
    for (long index = 1; index <= count; ++index) {
        ScopedAEDesc record;
        AEKeyword keyword = 0;
        std::optional<ContextualMenuEntry> entry;
        if (AEGetNthDesc(commandList, index, typeAERecord, &keyword, record.get()) == noErr)
            entry = takeEntry(record.get());
        if (entry)
            entries.push_back(std::move(*entry));
        else
            std::fprintf(stderr, "finder: item %ld of the command list is no command\n", index);
    }
    return entries;
}
