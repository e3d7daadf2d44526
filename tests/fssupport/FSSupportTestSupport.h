// Helpers of the file-system support tests: scratch items, Finder information set up through
// the File Manager, icon families made from scratch, and icnsutils as an independent reader.
#pragma once

#include "ScratchFolder.h"

#include "CarbonCore/Files.h"

#include <QByteArray>
#include <QColor>

#include <optional>
#include <string>

FSRef RefOf(const std::string& path);

// Writes type, creator and flags into the item's Finder information, keeping the rest.
void SetFinderInfo(const std::string& path, OSType type, OSType creator, UInt16 flags);

// An 'icns' family of one PNG element: 'ic08' (256 pixels) or 'ic09' (512 pixels).
QByteArray IconFamilyOfColour(int pixels, QColor colour);

// Whether icnsutils' icns2png lists the family and extracts at least one PNG from it.
bool Icns2PngExtracts(const ScratchFolder& scratch, const QByteArray& family);

// Sets an environment variable for the life of the object.
class ScopedEnvironment {
  public:
    ScopedEnvironment(std::string name, const std::string& value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

  private:
    std::string mName;
    std::optional<std::string> mPrevious;
};
