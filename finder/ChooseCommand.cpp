// finder choose COMMAND ITEM...: a contextual click on the items, then the command picked.
#include "ContextualClick.h"
#include "FinderCommands.h"
#include "MenuSession.h"

#include "CarbonCore/MacErrors.h"

#include <cstdio>

namespace {

// What a plug-in's failure to handle a command means, in the terms of the statuses a plug-in
// answers when the application it hands its work to cannot be reached.
const char* failureReason(OSStatus status) {
    switch (status) {
    case connectionInvalid:
        return "there is no session bus to reach the application that does the work";
    case procNotFound:
        return "the application that does the work could not be started";
    case errAETimeout:
        return "the application that does the work did not start in time";
    default:
        return "the plug-in answered an error";
    }
}

} // namespace

int runChooseCommand(const CommandLine& line) {
    if (line.arguments.empty() || (line.arguments.size() == 1 && !line.background)) {
        std::fputs("finder: choose needs the command to pick and at least one item\n", stderr);
        return kExitUsage;
    }
    const std::string& name = line.arguments.front();
    std::vector<std::string> items(line.arguments.begin() + 1, line.arguments.end());
    std::unique_ptr<ContextualClick> click = ContextualClick::begin(line, items);
    if (!click)
        return kExitFailure;
    std::vector<OfferedMenu> menus = examineContext(click->host(), click->context());
    std::optional<OfferedCommand> command = findOfferedCommand(menus, name);
    if (!command) {
        std::fprintf(stderr, "finder: no plug-in offers \"%s\" for these items\n", name.c_str());
        return kExitFailure;
    }
    OSStatus status = command->plugIn->handleSelection(click->context(), command->commandID);
    command->plugIn->postMenuCleanup();
    std::fflush(stdout);
    if (status != noErr) {
        std::fprintf(stderr, "finder: %s could not hand \"%s\" on: %s (%d)\n",
                     command->plugIn->identifier().c_str(), name.c_str(), failureReason(status),
                     static_cast<int>(status));
        return kExitFailure;
    }
    return kExitSuccess;
}
