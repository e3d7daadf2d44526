/*
 * Answers with the user's Library directory, its tilde expanded on request, or with an empty list
 * for other directories and domain masks.
 */
#include "Cocoa/NSPathUtilities.h"

QStringList NSSearchPathForDirectoriesInDomains(NSSearchPathDirectory directory,
                                                NSSearchPathDomainMask domainMask,
                                                BOOL expandTilde) {
    if (directory != NSLibraryDirectory || !(domainMask & NSUserDomainMask))
        return {};
    NSString library = QStringLiteral("~/Library");
    return {expandTilde ? stringByExpandingTildeInPath(library) : library};
}
