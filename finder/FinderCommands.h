// The commands of the Finder stand-in, one function each, and the table that names them.
#pragma once

#include "CommandLine.h"

#include <span>
#include <string_view>

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

struct FinderCommand {
    const char* name;
    const char* arguments; // as shown in the usage text
    const char* summary;
    int (*run)(const CommandLine& line);
    bool hasJsonForm = false; // whether it takes --json
};

std::span<const FinderCommand> finderCommands();
const FinderCommand* findFinderCommand(std::string_view name);

int runPlugInsCommand(const CommandLine& line);
int runMenuCommand(const CommandLine& line);
int runChooseCommand(const CommandLine& line);
int runServeCommand(const CommandLine& line);
int runWindowCommand(const CommandLine& line);
