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
    // Set by --window: the folder the front window shows (else the user's Desktop folder).
    std::optional<std::string> windowFolder;
    // Set by --background: the context is the front window's folder, as a click on the
    // window's background gives.
    bool background = false;
    // Set by --json: the command's answer as JSON (the menu alone has one).
    bool json = false;
    // Empty when no command was given: the windows, when there is a display to show them on.
    std::string command;
    std::vector<std::string> arguments;
    // Not empty when the arguments could not be understood.
    std::string error;
};

// Options may stand before and after the command, up to "--"; every argument after "--" is the
// command or one of its arguments, so that names starting with a dash can be given.
CommandLine parseCommandLine(int argc, const char* const* argv);
