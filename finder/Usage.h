// The texts of --help and --version.
#pragma once

#include <cstdio>

void printUsage(std::FILE* stream);
void printVersion();
