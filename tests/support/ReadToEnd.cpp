/*
 * Appends blocks of up to 65536 bytes until read returns 0 or an error.
 */
#include "ReadToEnd.h"

#include <unistd.h>

std::string ReadToEnd(int fd) {
    std::string contents;
    char buffer[65536];
    ssize_t got;
    while ((got = read(fd, buffer, sizeof buffer)) > 0)
        contents.append(buffer, size_t(got));
    return contents;
}
