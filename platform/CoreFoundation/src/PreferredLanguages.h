// Which .lproj folders a user's locale asks for, best first.
#pragma once

#include <string>
#include <vector>

namespace CF {

// From LANGUAGE, LC_ALL, LC_MESSAGES and LANG: for "fr_CA.UTF-8", the folders "fr_CA", "fr"
// and "French"; the development region follows, then "English" and "en".
std::vector<std::string> localizationFolderCandidates(const std::string& developmentRegion);

} // namespace CF
