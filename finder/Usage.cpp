#include "Usage.h"
#include "FinderCommands.h"

#include <string>

void printUsage(std::FILE* stream) {
    std::fputs("usage: finder [--plugins DIR] [--window FOLDER] [--background] [COMMAND "
               "[ARGUMENT...]]\n"
               "       finder --help | --version\n"
               "\n"
               "The Finder stand-in: hosts contextual-menu plug-ins and answers the Finder's\n"
               "Apple Events (insertion location, window target, file references, comments).\n"
               "Without a command it shows a window, when there is a display.\n"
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
               "                   ~/Library/Contextual Menu Items and then this build's PlugIns\n"
               "  --window FOLDER  the folder the front window shows (default: the Desktop);\n"
               "                   it is the insertion location\n"
               "  --background     click the front window's background: the context is its\n"
               "                   folder alone\n",
               stream);
}

void printVersion() {
    std::printf("finder (Tondra's Finder stand-in) %s\n", TONDRA_VERSION);
}
