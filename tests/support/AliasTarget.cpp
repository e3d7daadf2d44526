/*
 * Copies the alias bytes into a Handle, the form FSResolveAlias takes, resolves that to an FSRef
 * and turns it into a path; a failure at any step gives an empty string.
 */
#include "AliasTarget.h"

#include "CarbonCore/Aliases.h"
#include "CarbonCore/MacMemory.h"

#include <climits>

std::string ResolvedAliasPath(const std::vector<UInt8>& aliasData) {
    Handle handle = nullptr;
    if (PtrToHand(aliasData.data(), &handle, static_cast<long>(aliasData.size())) != noErr)
        return {};
    FSRef target = {};
    Boolean wasChanged = false;
    OSErr status =
        FSResolveAlias(nullptr, reinterpret_cast<AliasHandle>(handle), &target, &wasChanged);
    // Disposed before status is looked at, so that success and failure both free it.
    DisposeHandle(handle);
    UInt8 path[PATH_MAX];
    if (status != noErr || FSRefMakePath(&target, path, sizeof path) != noErr)
        return {};
    return reinterpret_cast<const char*>(path);
}
