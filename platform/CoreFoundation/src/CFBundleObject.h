#pragma once

#include "CFRuntime.h"
#include "CoreFoundation/CFBundle.h"
#include "StringsTable.h"

#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace CF {

class Bundle final : public Object {
  public:
    Bundle(std::string path, CFDictionaryRef info, size_t creationIndex);
    ~Bundle() override;

    TypeID typeID() const override { return TypeID::Bundle; }
    std::string description() const override { return "CFBundle " + mPath; }

    const std::string& path() const { return mPath; }
    CFDictionaryRef info() const { return mInfo; }
    // How many bundles the process knew before this one.
    size_t creationIndex() const { return mCreationIndex; }
    // Contents/ for a Mac OS X style bundle, the bundle folder itself for a flat one.
    std::string contentsPath() const;
    std::string resourcesPath() const;
    std::optional<std::string> executablePath() const;
    std::string stringValue(CFStringRef key) const;

    // Parsed string tables by folder and table name; absent or malformed tables stay empty.
    const StringsTable* table(const std::string& lproj, const std::string& tableName);

    void* handle{nullptr};

  private:
    std::string mPath;
    CFDictionaryRef mInfo;
    bool mHasContents;
    size_t mCreationIndex;
    std::mutex mTablesMutex;
    std::map<std::string, std::optional<StringsTable>> mTables;
};

Bundle* bundle(CFBundleRef ref);

} // namespace CF
