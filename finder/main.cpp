// The Finder stand-in's entry: reads the command line and runs the command it names; without a
// command, shows its windows when there is a display.
#include "CommandLine.h"
#include "DisplayPresence.h"
#include "FinderCommands.h"
#include "PlugInFolders.h"
#include "Usage.h"

#include <cstdio>

// The checks run in a fixed order: a parse error wins over everything, help and version are
// answered before the plug-in folder option is examined, and only then is the command looked at.
// Usage text goes to stdout when it was asked for and to stderr when it follows a mistake.
int main(int argc, char** argv) {
    CommandLine line = parseCommandLine(argc, argv);
    if (!line.error.empty()) {
        std::fprintf(stderr, "finder: %s\n", line.error.c_str());
        printUsage(stderr);
        return kExitUsage;
    }
    switch (line.request) {
    case CommandLine::Request::Help:
        printUsage(stdout);
        return kExitSuccess;
    case CommandLine::Request::Version:
        printVersion();
        return kExitSuccess;
    case CommandLine::Request::Command:
        break;
    }
    if (!plugInFolderOptionIsUsable(line))
        return kExitFailure;

    if (line.command.empty()) {
        if (displayIsPresent())
            return runWindowCommand(line);
        std::fputs("finder: no command given\n", stderr);
        printUsage(stderr);
        return kExitUsage;
    }

    const FinderCommand* command = findFinderCommand(line.command);
    if (!command) {
        std::fprintf(stderr, "finder: unknown command %s\n", line.command.c_str());
        printUsage(stderr);
        return kExitUsage;
    }
    // Refused before run is called, so that no command found by name without a JSON form starts
    // with line.json set.
    if (line.json && !command->hasJsonForm) {
        std::fprintf(stderr, "finder: %s has no JSON form\n", command->name);
        return kExitUsage;
    }
    return command->run(line);
}
