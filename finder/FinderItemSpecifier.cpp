/*
 * Translates both ways between POSIX paths and the object specifiers that name items by HFS path.
 * Both directions look the item up on disk with lstat, so a missing item gives fnfErr and a
 * symbolic link counts as an item itself, not as what it points to.
 */
#include "FinderItemSpecifier.h"

#include "RecordValue.h"

#include "AE/AECppSupport.h"
#include "AE/AEObjects.h"
#include "CarbonCore/HFSPaths.h"
#include "CarbonCore/MacErrors.h"
#include "UnicodeTextDesc.h"

#include <optional>
#include <sys/stat.h>

namespace {

// Nothing when the item cannot be looked up, else whether it is a folder. A link to a folder
// answers false, and so is named as a file.
std::optional<bool> isDirectory(const std::string& posixPath) {
    struct stat facts;
    if (lstat(posixPath.c_str(), &facts) != 0)
        return std::nullopt;
    return S_ISDIR(facts.st_mode);
}

// A folder's name ends in one extra ':' ("Disk:Users:me:", "Disk::" for a volume's root);
// the path is tried as it is first, then without that colon.
std::optional<std::string> posixPathOfName(std::string hfsPath) {
    if (std::optional<std::string> path = POSIXPathFromHFSPath(hfsPath))
        return path;
    if (!hfsPath.ends_with(':'))
        return std::nullopt;
    hfsPath.pop_back();
    return POSIXPathFromHFSPath(hfsPath);
}

bool containerIsApplication(const AEDesc& specifier) {
    ScopedAEDesc container;
    if (AEGetKeyDesc(&specifier, keyAEContainer, typeWildCard, container.get()) != noErr)
        return false;
    // A null descriptor as the container stands for the application itself.
    return container->descriptorType == typeNull;
}

} // namespace

OSErr makeFinderItemSpecifier(const std::string& posixPath, AEDesc* specifier) {
    std::optional<bool> folder = isDirectory(posixPath);
    if (!folder)
        return fnfErr;
    std::optional<std::string> hfsPath = HFSPathFromPOSIXPath(posixPath);
    if (!hfsPath)
        return fnfErr;
    AEDesc keyData = {typeNull, nullptr};
    // On a volume named Disk, the folder /Users/me is written "Disk:Users:me:" and the file
    // /Users/me/a "Disk:Users:me:a".
    if (OSErr status = makeUnicodeTextDesc(*folder ? *hfsPath + ":" : *hfsPath, &keyData))
        return status;
    AEDesc application = {typeNull, nullptr};
    // The true makes CreateObjSpecifier dispose of keyData and the application descriptor, so
    // neither is freed here.
    return CreateObjSpecifier(*folder ? cObject : cFile, &application, formName, &keyData, true,
                              specifier);
}

bool isFinderItemSpecifier(const AEDesc& desc) {
    if (desc.descriptorType != typeObjectSpecifier)
        return false;
    std::optional<DescType> form = recordValue<DescType>(desc, keyAEKeyForm, typeEnumerated);
    return form == formName && containerIsApplication(desc);
}

OSErr resolveFinderItemSpecifier(const AEDesc& specifier, std::string* posixPath) {
    if (!isFinderItemSpecifier(specifier))
        return errAENoSuchObject;
    ScopedAEDesc keyData;
    if (OSErr status = AEGetKeyDesc(&specifier, keyAEKeyData, typeWildCard, keyData.get()))
        return status;
    std::optional<std::string> name = utf8OfTextDesc(*keyData);
    if (!name)
        return errAECoercionFail;
    std::optional<std::string> path = posixPathOfName(*name);
    // This tests whether isDirectory gave an answer at all, not whether the item is a folder, so
    // files pass too.
    if (!path || !isDirectory(*path))
        return fnfErr;
    *posixPath = *path;
    return noErr;
}
