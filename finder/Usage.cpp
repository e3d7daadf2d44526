/*
 * Prints the help text and the version line. The help comes in three parts: a fixed opening, one
 * line for each entry of finderCommands(), and a fixed account of the options, output and exit
 * status. A command added to that table therefore shows up by itself, while the fixed parts have
 * to be edited by hand when the behaviour they describe changes.
 */
#include "Usage.h"
#include "FinderCommands.h"

#include <string>

void printUsage(std::FILE* stream) {
    std::fputs("usage: finder [--plugins DIR] [--window FOLDER] [--background] [--json] [COMMAND "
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
        // A command without arguments must have an empty string here, not a null pointer, because
        // the first character is read. Skipping the empty case avoids a trailing space.
        if (*command.arguments)
            synopsis += std::string(" ") + command.arguments;
        // The synopsis is padded to 16 columns so that the summaries line up: one of 12 characters
        // gets four spaces more. A longer one is not cut but pushes its summary to the right.
        std::fprintf(stream, "  %-16s %s\n", synopsis.c_str(), command.summary);
    }
    // The menu formats told here mirror what MenuPrinting.cpp writes, and the folder order mirrors
    // plugInFoldersFor, so a change in either needs one here.
    std::fputs(
        "\n"
        "Options:\n"
        "  --plugins DIR    look for plug-ins in DIR alone, instead of\n"
        "                   ~/Library/Contextual Menu Items and then this build's PlugIns\n"
        "  --window FOLDER  the folder the front window shows (default: the Desktop);\n"
        "                   it is the insertion location\n"
        "  --background     click the front window's background: the context is its\n"
        "                   folder alone\n"
        "  --json           menu: print the menu as one JSON array on one line\n"
        "  --               end of the options: names after it may start with a dash\n"
        "Options may stand before or after the command.\n"
        "\n"
        "Output:\n"
        "  menu prints a command as TITLE<tab>ID and a submenu as its title with its\n"
        "  commands below, indented by two spaces; with --json, a command is\n"
        "  {\"title\": TITLE, \"id\": ID} and a submenu {\"title\": TITLE, \"submenu\": [...]},\n"
        "  in the menu's order ([] when nothing is offered). What plug-ins print while\n"
        "  they examine a click goes to standard error; what they print while they\n"
        "  handle a chosen command goes to standard output.\n"
        "\n"
        "Exit status:\n"
        "  0  done; for choose, the plug-in handed the command on\n"
        "  1  failed, with one line on standard error: an item that does not exist,\n"
        "     a command that is not offered, or a command that could not be handed on\n"
        "     (no session bus, or the application that does the work could not start)\n"
        "  2  the command line was not understood\n",
        stream);
}

void printVersion() {
    // TONDRA_VERSION has to expand to a C string to match the format.
    std::printf("finder (Tondra's Finder stand-in) %s\n", TONDRA_VERSION);
}
