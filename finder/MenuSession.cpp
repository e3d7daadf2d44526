/*
 * Collects the menu of each plug-in for one context and looks up a command in the collected menus
 * by ID or title. examineContext stores each menu beside the plug-in it came from, and
 * findOfferedCommand searches the menus in that order and hands back the same plug-in pointer with
 * the ID. These pointers are borrowed from the host, so its plug-ins must outlive both results.
 */
#include "MenuSession.h"
#include "PlugInDiagnostics.h"

#include "AE/AECppSupport.h"

#include <cstdio>

namespace {

// The first word of every title in a flat menu of at least two commands, or nothing.
std::optional<std::string> sharedFirstWord(const std::vector<ContextualMenuEntry>& entries) {
    std::optional<std::string> word;
    int commands = 0;
    for (const ContextualMenuEntry& entry : entries) {
        if (!entry.commandID)
            return std::nullopt;
        size_t space = entry.title.find(' ');
        // A one-word title would have nothing left to match once the shared word is taken off.
        if (space == std::string::npos)
            return std::nullopt;
        std::string first = entry.title.substr(0, space);
        if (word && *word != first)
            return std::nullopt;
        word = first;
        ++commands;
    }
    // A single command shares its first word with nothing: "Tondra Copy To" alone does not answer
    // to "Copy To".
    return commands >= 2 ? word : std::nullopt;
}

bool answersTo(const ContextualMenuEntry& entry, std::string_view name,
               const std::string* productWord) {
    // The ID is dereferenced unchecked, so callers must pass a command and not a submenu, as
    // findIn does.
    if (name == std::to_string(*entry.commandID) || name == entry.title)
        return true;
    // With the product word "Tondra", the name "Copy To" is compared as "Tondra Copy To".
    return productWord && entry.title == *productWord + " " + std::string(name);
}

std::optional<SInt32> findIn(const std::vector<ContextualMenuEntry>& entries, std::string_view name,
                             const std::string* productWord) {
    for (const ContextualMenuEntry& entry : entries) {
        if (entry.commandID && answersTo(entry, name, productWord))
            return entry.commandID;
        // Depth first: a match inside a submenu wins over a command listed after it. The product
        // word is not passed down, since it is derived from flat menus only.
        if (!entry.commandID) {
            if (std::optional<SInt32> found = findIn(entry.submenu, name, nullptr))
                return found;
        }
    }
    return std::nullopt;
}

} // namespace

std::vector<OfferedMenu> examineContext(const PlugInHost& host, const AEDesc* context) {
    std::vector<OfferedMenu> menus;
    for (const auto& plugIn : host.plugIns()) {
        ScopedAEDesc commandList;
        if (AECreateList(nullptr, 0, false, commandList.get()) != noErr)
            continue;
        OSStatus status = noErr;
        {
            // The inner braces end the redirection as soon as the plug-in returns, before the host
            // goes on.
            PlugInDiagnostics diagnostics;
            status = plugIn->examineContext(context, commandList.get());
        }
        // Read even on failure: the titles already appended are the host's to release.
        std::vector<ContextualMenuEntry> entries = takeContextualMenuEntries(commandList.get());
        if (status != noErr) {
            std::fprintf(stderr, "finder: %s failed to examine the context (%d)\n",
                         plugIn->identifier().c_str(), static_cast<int>(status));
            continue;
        }
        menus.push_back({plugIn.get(), std::move(entries)});
    }
    return menus;
}

std::optional<OfferedCommand> findOfferedCommand(const std::vector<OfferedMenu>& menus,
                                                 std::string_view name) {
    for (const OfferedMenu& menu : menus) {
        std::optional<std::string> productWord = sharedFirstWord(menu.entries);
        if (std::optional<SInt32> found =
                findIn(menu.entries, name, productWord ? &*productWord : nullptr))
            return OfferedCommand{menu.plugIn, *found};
    }
    return std::nullopt;
}
