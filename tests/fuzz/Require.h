// The properties a fuzzer checks on each input. A property that fails stops the run with a
// message, and libFuzzer keeps the input that broke it, as it keeps one that crashed.
#pragma once

#include <cstdio>
#include <cstdlib>

inline void Require(bool holds, const char* property) {
    if (holds)
        return;
    std::fprintf(stderr, "Property broken: %s\n", property);
    std::abort();
}
