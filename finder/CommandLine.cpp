#include "CommandLine.h"

#include <string_view>

CommandLine parseCommandLine(int argc, const char* const* argv) {
    CommandLine line;
    int index = 1;
    for (; index < argc; ++index) {
        std::string_view argument = argv[index];
        if (argument == "--help" || argument == "-h") {
            line.request = CommandLine::Request::Help;
            return line;
        }
        if (argument == "--version") {
            line.request = CommandLine::Request::Version;
            return line;
        }
        if (argument == "--plugins") {
            if (index + 1 == argc) {
                line.error = "--plugins needs a folder";
                return line;
            }
            line.plugInFolder = argv[++index];
            continue;
        }
        if (argument == "--window") {
            if (index + 1 == argc) {
                line.error = "--window needs a folder";
                return line;
            }
            line.windowFolder = argv[++index];
            continue;
        }
        if (argument == "--background") {
            line.background = true;
            continue;
        }
        if (argument.starts_with("-")) {
            line.error = "unknown option " + std::string(argument);
            return line;
        }
        break;
    }
    line.request = CommandLine::Request::Command;
    if (index == argc)
        return line;
    line.command = argv[index];
    line.arguments.assign(argv + index + 1, argv + argc);
    return line;
}
