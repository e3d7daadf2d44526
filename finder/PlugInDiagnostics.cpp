/*
 * Points the standard output descriptor at standard error for the lifetime of the object, then
 * restores the saved copy.
 */
#include "PlugInDiagnostics.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

PlugInDiagnostics::PlugInDiagnostics() {
    // Text the host has already buffered must leave first, or it would come out on standard error.
    std::fflush(stdout);
    mSavedOutput = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
    if (mSavedOutput >= 0)
        dup2(STDERR_FILENO, STDOUT_FILENO);
}

PlugInDiagnostics::~PlugInDiagnostics() {
    // Likewise, the plug-in's buffered text must leave before the host's output is restored.
    std::fflush(stdout);
    if (mSavedOutput < 0)
        return;
    dup2(mSavedOutput, STDOUT_FILENO);
    close(mSavedOutput);
}
