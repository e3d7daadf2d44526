#include "BusNames.h"

#include <cstdio>
#include <string_view>

namespace AE {

namespace {

// The bus refuses longer names.
constexpr size_t kMaximumNameLength = 255;

bool keptAsIs(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

// Each element of the identifier becomes one element of the name, led by an underscore (an
// element of a bus name may not start with a digit nor be empty); an underscore within it is
// always the start of an escape.
void appendElement(std::string& name, std::string_view element) {
    name += "._";
    for (char c : element) {
        if (keptAsIs(c)) {
            name += c;
            continue;
        }
        char escape[4];
        std::snprintf(escape, sizeof escape, "_%02X", static_cast<unsigned char>(c));
        name += escape;
    }
}

} // namespace

std::optional<std::string> bundleServiceName(const std::string& identifier) {
    if (identifier.empty())
        return std::nullopt;
    std::string name = "org.tondra.AppleEvents.Bundle";
    std::string_view rest = identifier;
    while (true) {
        size_t dot = rest.find('.');
        appendElement(name, rest.substr(0, dot));
        if (dot == std::string_view::npos)
            break;
        rest.remove_prefix(dot + 1);
    }
    if (name.size() > kMaximumNameLength)
        return std::nullopt;
    return name;
}

std::string signatureServiceName(OSType signature) {
    char code[9];
    std::snprintf(code, sizeof code, "%08X", static_cast<unsigned>(signature));
    return std::string("org.tondra.AppleEvents.Signature.x") + code;
}

std::string ownerChangedRule(const std::string& name) {
    return "type='signal',sender='org.freedesktop.DBus',path='/org/freedesktop/DBus',"
           "interface='org.freedesktop.DBus',member='NameOwnerChanged',arg0='" +
           name + "'";
}

} // namespace AE
