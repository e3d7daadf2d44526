/*
 * Builds a list of folder names from the environment's locale settings, the development region and
 * fixed English fallbacks, in that order. Each locale is widened from its full form to its
 * language and then to an older English name, and a name already listed keeps its earlier, better
 * place.
 */
#include "PreferredLanguages.h"

#include <algorithm>
#include <cstdlib>
#include <map>

namespace CF {

namespace {

const std::map<std::string, std::string>& legacyNames() {
    static const std::map<std::string, std::string> names = {
        {"en", "English"},   {"fr", "French"},   {"de", "German"},  {"es", "Spanish"},
        {"it", "Italian"},   {"ja", "Japanese"}, {"nl", "Dutch"},   {"pt", "Portuguese"},
        {"sv", "Swedish"},   {"da", "Danish"},   {"fi", "Finnish"}, {"nb", "Norwegian"},
        {"no", "Norwegian"}, {"ko", "Korean"},   {"zh", "Chinese"}, {"ru", "Russian"},
        {"pl", "Polish"},
    };
    return names;
}

void add(std::vector<std::string>& out, const std::string& name) {
    if (!name.empty() && std::find(out.begin(), out.end(), name) == out.end())
        out.push_back(name);
}

void addLocale(std::vector<std::string>& out, std::string locale) {
    // Cuts off the encoding or modifier: "de_DE@euro" becomes "de_DE". Without either, npos keeps
    // the whole text.
    locale = locale.substr(0, locale.find_first_of(".@"));
    if (locale.empty() || locale == "C" || locale == "POSIX")
        return;
    std::string language = locale.substr(0, locale.find('_'));
    add(out, locale);
    add(out, language);
    auto legacy = legacyNames().find(language);
    if (legacy != legacyNames().end())
        add(out, legacy->second);
}

} // namespace

std::vector<std::string> localizationFolderCandidates(const std::string& developmentRegion) {
    std::vector<std::string> out;
    if (const char* list = std::getenv("LANGUAGE")) {
        std::string languages = list;
        size_t start = 0;
        // A trailing colon leaves start equal to the size, where substr gives an empty entry that
        // addLocale ignores.
        while (start <= languages.size()) {
            size_t colon = languages.find(':', start);
            addLocale(out, languages.substr(start, colon - start));
            if (colon == std::string::npos)
                break;
            start = colon + 1;
        }
    }
    // The first variable with a value decides: LC_ALL=C hides LANG even though C itself adds
    // nothing.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) {
            addLocale(out, value);
            break;
        }
    }
    addLocale(out, developmentRegion);
    // Adds the region as written, for one that addLocale shortens or skips.
    add(out, developmentRegion);
    add(out, "English");
    add(out, "en");
    return out;
}

} // namespace CF
