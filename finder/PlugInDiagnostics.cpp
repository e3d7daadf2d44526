#include "PlugInDiagnostics.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

PlugInDiagnostics::PlugInDiagnostics() {
    std::fflush(stdout);
    m_savedOutput = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
    if (m_savedOutput >= 0)
        dup2(STDERR_FILENO, STDOUT_FILENO);
}

PlugInDiagnostics::~PlugInDiagnostics() {
    std::fflush(stdout);
    if (m_savedOutput < 0)
        return;
    dup2(m_savedOutput, STDOUT_FILENO);
    close(m_savedOutput);
}
