/*
 * Walks the arguments once, left to right: options go to takeOption, the first other argument
 * becomes the command and the rest its arguments. In `--window /tmp menu -- -a`, the folder is
 * /tmp, the command is menu and -a is its one argument. A request for help or the version, or a
 * failed option, ends the walk at once, so later arguments go unread.
 */
#include "CommandLine.h"

#include <string_view>

namespace {

// Taken lets the walk go on; the other two end it. A failure leaves the request at Help, so a
// non-empty error is what tells it from a call for help.
enum class OptionResult { Taken, Finished, Failed };

// One option at argv[index], taking its value from the next argument when it has one.
OptionResult takeOption(CommandLine& line, int argc, const char* const* argv, int& index) {
    std::string_view option = argv[index];
    if (option == "--help" || option == "-h") {
        line.request = CommandLine::Request::Help;
        return OptionResult::Finished;
    }
    if (option == "--version") {
        line.request = CommandLine::Request::Version;
        return OptionResult::Finished;
    }
    if (option == "--background") {
        line.background = true;
        return OptionResult::Taken;
    }
    if (option == "--json") {
        line.json = true;
        return OptionResult::Taken;
    }
    std::optional<std::string>* folder = option == "--plugins"  ? &line.plugInFolder
                                         : option == "--window" ? &line.windowFolder
                                                                : nullptr;
    if (!folder) {
        line.error = "unknown option " + std::string(option);
        return OptionResult::Failed;
    }
    // The next argument is taken as the folder whatever it looks like: `--plugins --json` names a
    // folder called --json.
    if (index + 1 == argc) {
        line.error = std::string(option) + " needs a folder";
        return OptionResult::Failed;
    }
    *folder = argv[++index];
    return OptionResult::Taken;
}

} // namespace

CommandLine parseCommandLine(int argc, const char* const* argv) {
    CommandLine line;
    bool optionsEnded = false;
    bool commandSeen = false;
    for (int index = 1; index < argc; ++index) {
        std::string_view argument = argv[index];
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
            continue;
        }
        // A lone "-" is no option; it counts as a command or an argument.
        if (!optionsEnded && argument.size() > 1 && argument.front() == '-') {
            OptionResult result = takeOption(line, argc, argv, index);
            if (result != OptionResult::Taken)
                return line;
            continue;
        }
        if (!commandSeen) {
            line.command = argument;
            commandSeen = true;
            continue;
        }
        line.arguments.emplace_back(argument);
    }
    line.request = CommandLine::Request::Command;
    return line;
}
