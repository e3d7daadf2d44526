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
    std::string description() const override { return "CFBundle " + m_path; }

    const std::string& path() const { return m_path; }
    CFDictionaryRef info() const { return m_info; }
    // How many bundles the process knew before this one.
    size_t creationIndex() const { return m_creationIndex; }
    // Contents/ for a Mac OS X style bundle, the bundle folder itself for a flat one.
    std::string contentsPath() const;
    std::string resourcesPath() const;
    std::optional<std::string> executablePath() const;
    std::string stringValue(CFStringRef key) const;

    // Parsed string tables by folder and table name; absent or malformed tables stay empty.
    const StringsTable* table(const std::string& lproj, const std::string& tableName);

    void* handle{nullptr};

  private:
    std::string m_path;
    CFDictionaryRef m_info;
    bool m_hasContents;
    size_t m_creationIndex;
    std::mutex m_tablesMutex;
    std::map<std::string, std::optional<StringsTable>> m_tables;
};

Bundle* bundle(CFBundleRef ref);

} // namespace CF
