// finder plugins: one line per loaded plug-in, its identifier and its bundle's path.
#include "FinderCommands.h"
#include "PlugInFolders.h"
#include "PlugInHost.h"

#include <cstdio>

int runPlugInsCommand(const CommandLine& line) {
    if (!line.arguments.empty()) {
        std::fputs("finder: plugins takes no arguments\n", stderr);
        return kExitUsage;
    }
    PlugInHost host = PlugInHost::loadFrom(plugInFoldersFor(line));
    for (const auto& plugIn : host.plugIns())
        std::printf("%s\t%s\n", plugIn->identifier().c_str(), plugIn->bundlePath().c_str());
    return kExitSuccess;
}
