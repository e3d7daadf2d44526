#include "Usage.h"
#include "FinderCommands.h"

#include <string>

void printUsage(std::FILE* stream) {
    std::fputs("usage: finder [--plugins DIR] COMMAND [ARGUMENT...]\n"
               "       finder --help | --version\n"
               "\n"
               "The Finder stand-in: hosts contextual-menu plug-ins.\n"
               "\n"
               "Commands:\n",
               stream);
    for (const FinderCommand& command : finderCommands()) {
        std::string synopsis = command.name;
        if (*command.arguments)
            synopsis += std::string(" ") + command.arguments;
        std::fprintf(stream, "  %-16s %s\n", synopsis.c_str(), command.summary);
    }
    std::fputs("\n"
               "Options:\n"
               "  --plugins DIR    look for plug-ins in DIR alone, instead of\n"
               "                   ~/Library/Contextual Menu Items and then this build's PlugIns\n",
               stream);
}

void printVersion() {
    std::printf("finder (Tondra's Finder stand-in) %s\n", TONDRA_VERSION);
}
