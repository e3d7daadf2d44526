/*
 * Turns a tree of menu entries into indented text or JSON by recursion, one call per submenu. In
 * both forms an entry with a command ID is a leaf, and one without is taken as a submenu, even an
 * empty one. The text form writes as it goes; the JSON form builds the whole string before writing
 * it.
 */
#include "MenuPrinting.h"
#include "JsonText.h"

namespace {

void printEntries(const std::vector<ContextualMenuEntry>& entries, int indent, std::FILE* stream) {
    for (const ContextualMenuEntry& entry : entries) {
        if (entry.commandID) {
            // The width applies to an empty string, so an indent of 4 writes four spaces before
            // the title.
            std::fprintf(stream, "%*s%s\t%d\n", indent, "", entry.title.c_str(),
                         static_cast<int>(*entry.commandID));
            continue;
        }
        std::fprintf(stream, "%*s%s\n", indent, "", entry.title.c_str());
        printEntries(entry.submenu, indent + 2, stream);
    }
}

std::string jsonArray(const std::vector<ContextualMenuEntry>& entries) {
    std::string array = "[";
    for (const ContextualMenuEntry& entry : entries) {
        // The array starts as a single bracket, so a greater length means an entry precedes this
        // one and a comma is due.
        if (array.size() > 1)
            array += ",";
        array += "{\"title\":" + jsonString(entry.title);
        if (entry.commandID)
            array += ",\"id\":" + std::to_string(*entry.commandID);
        else
            array += ",\"submenu\":" + jsonArray(entry.submenu);
        array += "}";
    }
    return array + "]";
}

} // namespace

void printContextualMenu(const std::vector<ContextualMenuEntry>& entries, std::FILE* stream) {
    printEntries(entries, 0, stream);
}

void printContextualMenuAsJson(const std::vector<ContextualMenuEntry>& entries, std::FILE* stream) {
    std::fprintf(stream, "%s\n", jsonArray(entries).c_str());
}
