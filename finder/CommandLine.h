// What the Finder stand-in was asked to do, read from its arguments.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct CommandLine {
    enum class Request { Help, Version, Command };

    Request request = Request::Help;
    // Set by --plugins: the one folder searched for plug-ins.
    std::optional<std::string> plugInFolder;
    std::string command;
    std::vector<std::string> arguments;
    // Not empty when the arguments could not be understood.
    std::string error;
};

CommandLine parseCommandLine(int argc, const char* const* argv);
