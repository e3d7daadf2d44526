/*
 * Judges items by name alone, without touching the disk: one function cuts off the extension, the
 * others compare it with known ones.
 */
#include "BundleRules.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace {

bool equalIgnoringCase(std::string_view a, std::string_view b) {
    // Lengths must match too. The casts matter because tolower is undefined for negative char
    // values.
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

constexpr std::array<std::string_view, 17> kPackageExtensions = {
    "app",  "bundle", "framework",   "plugin",     "kext",  "pkg",
    "mpkg", "rtfd",   "wdgt",        "prefpane",   "saver", "component",
    "xpc",  "appex",  "qlgenerator", "mdimporter", "scptd",
};

} // namespace

// The result points into name's characters, which must outlive it. "a.tar.gz" gives "gz".
std::string_view ExtensionOfName(std::string_view name) {
    size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size())
        return {};
    return name.substr(dot + 1);
}

bool IsPackageExtension(std::string_view extension) {
    return std::ranges::any_of(kPackageExtensions, [&](std::string_view known) {
        return equalIgnoringCase(extension, known);
    });
}

bool IsApplicationExtension(std::string_view extension) {
    return equalIgnoringCase(extension, "app");
}
