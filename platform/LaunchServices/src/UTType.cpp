/*
 * Answers conformance by climbing from a type to its parent until the wanted type or the top is
 * met. Identifiers are lowercased first, so that comparisons and table look-ups can be exact.
 */
#include "LaunchServices/UTType.h"

#include <map>
#include <string>

namespace {

// Changes ASCII letters only, whatever the locale. An identifier that does not fit the buffer as
// UTF-8 gives an empty string, which ends the climb at once with false.
std::string lowercased(CFStringRef identifier) {
    char buffer[1024];
    if (!CFStringGetCString(identifier, buffer, sizeof buffer, kCFStringEncodingUTF8))
        return {};
    std::string text = buffer;
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The parents of the system's own types that this system meets; each type has one parent here.
const std::map<std::string, std::string>& declaredParents() {
    // Keys and parents must be written in lower case, or look-ups would miss them. A new
    // folder-like type has to be listed here, since parentOf puts unlisted ones under
    // "public.data".
    static const std::map<std::string, std::string> parents = {
        {"public.data", "public.item"},
        {"public.content", "public.item"},
        {"public.text", "public.data"},
        {"public.plain-text", "public.text"},
        {"public.utf8-plain-text", "public.plain-text"},
        {"public.utf16-plain-text", "public.plain-text"},
        {"public.url", "public.data"},
        {"public.file-url", "public.url"},
        {"public.folder", "public.directory"},
        {"public.directory", "public.item"},
        {"public.volume", "public.folder"},
        {"com.apple.package", "public.directory"},
        {"com.apple.bundle", "public.directory"},
        {"com.apple.application", "public.data"},
        {"com.apple.application-bundle", "com.apple.bundle"},
        {"com.apple.alias-record", "public.data"},
        {"com.apple.alias-file", "public.data"},
    };
    return parents;
}

std::string parentOf(const std::string& identifier) {
    auto found = declaredParents().find(identifier);
    if (found != declaredParents().end())
        return found->second;
    // The root has no parent, and the empty answer stops the loop. Without this test "public.item"
    // would fall through to "public.data" and conform to it.
    if (identifier == "public.item")
        return {};
    return "public.data";
}

} // namespace

Boolean UTTypeConformsTo(CFStringRef inUTI, CFStringRef inConformsToUTI) {
    if (!inUTI || !inConformsToUTI)
        return false;
    std::string wanted = lowercased(inConformsToUTI);
    // The hierarchy is a short chain; the bound guards against any loop in the table.
    std::string current = lowercased(inUTI);
    // Each type is compared before its parent is fetched, so a type conforms to itself.
    // "public.file-url" reaches "public.data" through "public.url" at step 2. The longest chain in
    // the table, from "public.utf8-plain-text" to "public.item", takes five comparisons, well
    // under the bound of 16.
    for (int step = 0; step < 16 && !current.empty(); ++step) {
        if (current == wanted)
            return true;
        current = parentOf(current);
    }
    return false;
}
