// The test process playing the Finder: it has the Finder's bundle identifier, so the plug-in
// addresses its questions to this very process, and answers them as the test stages.
#pragma once

#include "AE/AEDataModel.h"

#include <optional>
#include <string>

struct StagedFinder {
    // The insertion location, by path; nothing makes the question fail.
    std::optional<std::string> insertionLocation;
    // Items after the first in the answer's list.
    int extraListItems = 0;
    // The front window's target, by path; nothing makes the question fail.
    std::optional<std::string> windowTarget;
    // The questions answered so far.
    int questions = 0;
};

// Answers the Finder's 'core'/'getd' events from the staged values until unstageFinder.
void stageFinder(StagedFinder* finder);
void unstageFinder();

// An object specifier for the item at path, as this Finder hands them out.
AEDesc makeItemSpecifier(const std::string& path);
