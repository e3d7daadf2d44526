/*
 * Turns failures into finished lines of localized text and gathers them in mLines. A caller takes
 * a reason from one of the static functions and passes it to add, which formats it at once; lines
 * then only joins what is stored.
 */
#include "PasteFailures.h"

#include "LocalizedString.h"

#include "Cocoa/NSPathUtilities.h"

#include <cerrno>
#include <cstring>

namespace {

// The system errors a paste meets, each with the key of its plain words.
struct KnownError {
    int number;
    const char* key;
};

// Several errors may share one key: a full disk and an exhausted quota both read as
// REASON_NO_ROOM.
const KnownError kKnownErrors[] = {
    {ENOSPC, "REASON_NO_ROOM"},
    {EDQUOT, "REASON_NO_ROOM"},
    {EFBIG, "REASON_TOO_LARGE"},
    {EACCES, "REASON_PERMISSION"},
    {EPERM, "REASON_PERMISSION"},
    {EROFS, "REASON_READ_ONLY"},
    {ENOENT, "REASON_VANISHED"},
    {EEXIST, "REASON_NAME_TAKEN"},
    {ENAMETOOLONG, "REASON_NAME_TOO_LONG"},
};

} // namespace

void PasteFailures::add(const std::optional<NSString>& source, const NSString& reason) {
    if (!source) {
        mLines.append(stringWithFormat(LocalizedString("REPORT_UNNAMED_LINE"), reason));
        return;
    }
    // Only the last component is shown, so /a/b.txt is listed as b.txt.
    mLines.append(
        stringWithFormat(LocalizedString("REPORT_LINE"), lastPathComponent(*source), reason));
}

NSString PasteFailures::lines() const {
    // No line break follows the last line, and without failures the result is empty.
    return mLines.join(QLatin1Char('\n'));
}

NSString PasteFailures::itemNoLongerFound() {
    return LocalizedString("REASON_NOT_FOUND");
}

NSString PasteFailures::itemInsideReplaced() {
    return LocalizedString("REASON_INSIDE_REPLACED");
}

NSString PasteFailures::replacedInsideItem() {
    return LocalizedString("REASON_REPLACED_INSIDE");
}

NSString PasteFailures::folderIntoItself() {
    return LocalizedString("REASON_INTO_ITSELF");
}

NSString PasteFailures::replacedNotSetAside() {
    return LocalizedString("REASON_NOT_SET_ASIDE");
}

NSString PasteFailures::copiedNotErased() {
    return LocalizedString("REASON_NOT_ERASED");
}

NSString PasteFailures::aliasNotMade() {
    return LocalizedString("REASON_ALIAS_NOT_MADE");
}

// The text is compared whole with the system's text for each row of kKnownErrors. The text of
// EROFS gives REASON_READ_ONLY, while the same text with anything added matches no row.
NSString PasteFailures::ofFileManagerError(const std::optional<NSString>& errorText) {
    if (!errorText)
        return LocalizedString("REASON_UNKNOWN");
    // The file manager gives the system's text only; the same text in this process names the
    // same error.
    for (const KnownError& known : kKnownErrors)
        if (*errorText == QString::fromLocal8Bit(strerror(known.number)))
            return LocalizedString(known.key);
    // The unmatched text goes into the message unchanged, so the user still sees what the system
    // said.
    return stringWithFormat(LocalizedString("REASON_SYSTEM"), *errorText);
}
