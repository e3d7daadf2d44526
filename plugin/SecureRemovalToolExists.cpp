#include "SelectionAnalysis.h"

#include <cstdio>

bool SecureRemovalTool_Exists() {
    // A fixed command line: nothing from outside goes into it.
    std::FILE* which = popen("/usr/bin/which srm", "r");
    if (!which)
        return false;
    char output[1024] = {};
    size_t length = std::fread(output, 1, sizeof output - 1, which);
    pclose(which);
    return length > 0 && output[0] == '/';
}
