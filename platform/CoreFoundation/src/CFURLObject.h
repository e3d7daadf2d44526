#pragma once

#include "CFRuntime.h"
#include "CoreFoundation/CFURL.h"

#include <optional>
#include <string>

namespace CF {

// A file URL: an absolute POSIX path and whether it names a directory. URLs of other schemes
// keep their text and have no path.
class URL final : public Object {
  public:
    URL(std::string text, std::optional<std::string> path, bool isDirectory);
    ~URL() override;

    TypeID typeID() const override { return TypeID::URL; }
    bool equals(const Object& other) const override {
        return mText == static_cast<const URL&>(other).mText;
    }
    CFHashCode hash() const override { return std::hash<std::string>{}(mText); }
    std::string description() const override { return mText; }

    const std::string& text() const { return mText; }
    const std::optional<std::string>& path() const { return mPath; }
    bool isDirectory() const { return mIsDirectory; }
    CFStringRef string() const;

  private:
    std::string mText;
    std::optional<std::string> mPath;
    bool mIsDirectory;
    mutable CFStringRef mString{nullptr};
};

const URL* url(CFURLRef ref);
CFURLRef makeFileURL(const std::string& absolutePath, bool isDirectory);
std::string stringToUTF8(CFStringRef string);

// Between POSIX paths and the HFS paths of the File Manager's volumes.
std::optional<std::string> posixPathFromHFS(const std::string& hfsPath);
std::optional<std::string> hfsPathFromPOSIX(const std::string& posixPath);

} // namespace CF
