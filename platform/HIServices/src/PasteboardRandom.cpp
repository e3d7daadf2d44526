/*
 * Draws 64 bits from getrandom, or from two std::random_device values if that falls short, until
 * they are not 0.
 */
#include "PasteboardRandom.h"

#include <random>
#include <sys/random.h>

UInt64 PasteboardRandomIdentity() {
    UInt64 value = 0;
    while (value == 0) {
        if (getrandom(&value, sizeof value, 0) != static_cast<ssize_t>(sizeof value))
            value = std::random_device{}() | (static_cast<UInt64>(std::random_device{}()) << 32);
    }
    return value;
}
