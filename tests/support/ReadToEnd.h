// Everything left to read from an open file.
#pragma once

#include <string>

// The bytes from fd's position to its end; what was read before an error, if one comes.
std::string ReadToEnd(int fd);
