// Bundles: folders with Contents/Info.plist, and the icon an application bundle names.
#pragma once

#include "IconRefData.h"

#include <string>

// Whether the folder is a bundle (it has Contents/Info.plist).
bool IsBundle(const std::string& folderPath);

// Whether the bundle is an application: its name ends in ".app" or its Info.plist says
// CFBundlePackageType APPL.
bool IsApplicationBundle(const std::string& bundlePath);

// A new IconRef for the icon file Info.plist names in CFBundleIconFile, looked up in
// Contents/Resources as given, then with ".icns" and ".png" added; nothing when there is none.
// Names with a '/' are refused, so the icon always comes from the bundle's own resources.
IconRef NewBundleIconRef(const std::string& bundlePath);
