#include "MenuPrinting.h"

namespace {

void printEntries(const std::vector<ContextualMenuEntry>& entries, int indent, std::FILE* stream) {
    for (const ContextualMenuEntry& entry : entries) {
        if (entry.commandID) {
            std::fprintf(stream, "%*s%s\t%d\n", indent, "", entry.title.c_str(),
                         static_cast<int>(*entry.commandID));
            continue;
        }
        std::fprintf(stream, "%*s%s\n", indent, "", entry.title.c_str());
        printEntries(entry.submenu, indent + 2, stream);
    }
}

} // namespace

void printContextualMenu(const std::vector<ContextualMenuEntry>& entries, std::FILE* stream) {
    printEntries(entries, 0, stream);
}
