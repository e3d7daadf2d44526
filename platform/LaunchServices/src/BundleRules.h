// How Launch Services tells bundles from plain folders by their names.
#pragma once

#include <string>
#include <string_view>

// The part of a name after its last dot, or empty when there is none. A leading dot (an
// invisible name such as ".profile") and a trailing one start no extension.
std::string_view ExtensionOfName(std::string_view name);

// Whether a folder with this extension is a bundle the Finder shows as one item, whatever it
// holds. Compared without regard to case.
bool IsPackageExtension(std::string_view extension);

bool IsApplicationExtension(std::string_view extension);
