// Setting an item's Finder comment: a 'setd' of its 'comt' property, sent without waiting.
#include "fssupport/FinderComment.h"

#include "FinderCommentEvents.h"

#include "AE/AEBuild.h"
#include "CarbonCore/MacErrors.h"
#include "CarbonCore/MacMemory.h"

namespace {

OSErr memoryStatus() {
    OSErr status = MemError();
    return status ? status : memFullErr;
}

// The comment as 'utxt': its UTF-16 code units in host byte order, nothing added.
OSErr makeText(CFStringRef comment, AEDesc* text) {
    CFIndex length = CFStringGetLength(comment);
    Size byteCount = static_cast<Size>(length) * static_cast<Size>(sizeof(UniChar));
    auto* characters = reinterpret_cast<UniChar*>(NewPtr(byteCount));
    if (!characters)
        return memoryStatus();
    CFStringGetCharacters(comment, CFRangeMake(0, length), characters);
    OSErr status = AECreateDesc(typeUnicodeText, characters, byteCount, text);
    DisposePtr(reinterpret_cast<Ptr>(characters));
    return status;
}

OSErr buildWriteEvent(const AEDesc& specifier, const AEDesc& text, AppleEvent* event) {
    OSType finder = kFinderCreatorType;
    return AEBuildAppleEvent(kAECoreSuite, kAESetData, typeApplSignature, &finder, sizeof finder,
                             kAutoGenerateReturnID, kAnyTransactionID, event, nullptr,
                             kWriteCommentFormat, &specifier, &text);
}

OSErr sendWithoutReply(const AEDesc& specifier, const AEDesc& text) {
    AppleEvent event = {typeNull, nullptr};
    if (OSErr status = buildWriteEvent(specifier, text, &event))
        return status;
    AppleEvent reply = {typeNull, nullptr};
    OSErr status =
        AESend(&event, &reply, kAENoReply, kAENormalPriority, kNoTimeOut, nullptr, nullptr);
    AEDisposeDesc(&reply);
    AEDisposeDesc(&event);
    return status;
}

} // namespace

OSErr RVSetFinderComment(const FSRef* item, CFStringRef comment) {
    AEDesc specifier = {typeNull, nullptr};
    if (OSErr status = MoreAEOCreateObjSpecifierFromFSRef(item, &specifier))
        return status;
    AEDesc text = {typeNull, nullptr};
    OSErr status = comment ? makeText(comment, &text) : paramErr;
    if (!status)
        status = sendWithoutReply(specifier, text);
    AEDisposeDesc(&text);
    AEDisposeDesc(&specifier);
    return status;
}
