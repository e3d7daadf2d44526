// The objects the Finder stand-in answers for, and how an object specifier sent to it names
// one of them.
#pragma once

#include "FrontWindow.h"

#include "AE/AEDataModel.h"

#include <string>

struct FinderObject {
    enum class Kind {
        Application,
        FrontWindow,       // window 1
        InsertionLocation, // the application's 'pins': the front window's folder
        Item,              // a file or folder, by path
        Comment,           // the 'comt' property of an item
    };
    Kind kind = Kind::Application;
    std::string path; // the item's POSIX path, for the kinds that concern an item
};

// Follows the specifier from the application down. errAENoSuchObject for what this Finder
// does not have, fnfErr for an item that does not exist.
OSErr resolveFinderObject(const AEDesc& specifier, const FrontWindow& window, FinderObject* object);

// The object an event's direct parameter names, resolved as above; the status of reading the
// parameter when it cannot be read.
OSErr resolveDirectObject(const AppleEvent* event, const FrontWindow& window, FinderObject* object);
