/*
 * Scans the user-dirs settings line by line for one key and turns its quoted value into a path. A
 * missing settings file gives no lines and so no result.
 */
#include "XDGUserDirs.h"

#include <cstdlib>
#include <fstream>

namespace {

std::string settingsFile(const std::string& home) {
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored in favour of the default.
    std::string folder = configHome && configHome[0] == '/' ? configHome : home + "/.config";
    return folder + "/user-dirs.dirs";
}

// The value of a line KEY="value": the quotes removed and backslash escapes resolved.
std::optional<std::string> quotedValue(std::string_view text) {
    if (text.size() < 2 || text.front() != '"')
        return std::nullopt;
    std::string value;
    for (size_t i = 1; i < text.size(); ++i) {
        char c = text[i];
        if (c == '"')
            return value;
        // Taking the next character here keeps an escaped quote from ending the value.
        if (c == '\\' && i + 1 < text.size())
            c = text[++i];
        value.push_back(c);
    }
    return std::nullopt;
}

std::optional<std::string> usablePath(const std::string& value, const std::string& home) {
    constexpr std::string_view kHomePrefix = "$HOME";
    if (value.starts_with(kHomePrefix)) {
        std::string rest = value.substr(kHomePrefix.size());
        // Turns away names that merely begin alike, such as "$HOMEWORK/x".
        if (!rest.empty() && rest[0] != '/')
            return std::nullopt;
        while (rest.size() > 1 && rest.back() == '/')
            rest.pop_back();
        // With home "/home/a", "$HOME/Docs/" gives "/home/a/Docs" and "$HOME/" gives "/home/a".
        return rest == "/" ? home : home + rest;
    }
    if (value.starts_with('/'))
        return value;
    return std::nullopt;
}

} // namespace

std::optional<std::string> XDGUserDirectory(std::string_view key, const std::string& home) {
    std::ifstream settings(settingsFile(home));
    std::optional<std::string> found;
    std::string line;
    while (std::getline(settings, line)) {
        std::string_view text = line;
        // On a blank line the search gives npos, which is cut to the line's length.
        text.remove_prefix(std::min(text.find_first_not_of(" \t"), text.size()));
        if (!text.starts_with(key) || text.substr(key.size(), 1) != "=")
            continue;
        std::optional<std::string> value = quotedValue(text.substr(key.size() + 1));
        if (!value)
            continue;
        // A later usable line overrides an earlier one; an unusable one leaves it in place.
        if (std::optional<std::string> path = usablePath(*value, home))
            found = std::move(path);
    }
    return found;
}
