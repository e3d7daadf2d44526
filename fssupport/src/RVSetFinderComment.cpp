// Setting an item's Finder comment: a 'setd' of its 'comt' property, sent without waiting.
#include "fssupport/FinderComment.h"

#include "FinderCommentEvents.h"

#include "AE/AEBuild.h"
#include "AE/AECppSupport.h"
#include "CarbonCore/MacErrors.h"
#include "CarbonCore/MacMemory.h"

namespace {

// memFullErr stands in when MemError is noErr, so callers that test for non-zero see the failed
// allocation.
OSErr memoryStatus() {
    OSErr status = MemError();
    return status ? status : memFullErr;
}

// The comment as 'utxt': its UTF-16 code units in host byte order, nothing added.
OSErr makeText(CFStringRef comment, AEDesc* text) {
    CFIndex length = CFStringGetLength(comment);
    // Sized in bytes, not units: a comment of 5 units needs 10 bytes.
    Size byteCount = static_cast<Size>(length) * static_cast<Size>(sizeof(UniChar));
    auto* characters = reinterpret_cast<UniChar*>(NewPtr(byteCount));
    if (!characters)
        return memoryStatus();
    CFStringGetCharacters(comment, CFRangeMake(0, length), characters);
    OSErr status = AECreateDesc(typeUnicodeText, characters, byteCount, text);
    // The descriptor has its own copy of the text, so the buffer is freed whether or not
    // AECreateDesc succeeded.
    DisposePtr(reinterpret_cast<Ptr>(characters));
    return status;
}

// The (@) places in kWriteCommentFormat are filled in order, so specifier must come before text;
// swapped, the comment would be used as the item.
OSErr buildWriteEvent(const AEDesc& specifier, const AEDesc& text, AppleEvent* event) {
    OSType finder = kFinderCreatorType;
    return AEBuildAppleEvent(kAECoreSuite, kAESetData, typeApplSignature, &finder, sizeof finder,
                             kAutoGenerateReturnID, kAnyTransactionID, event, nullptr,
                             kWriteCommentFormat, &specifier, &text);
}

OSErr sendWithoutReply(const AEDesc& specifier, const AEDesc& text) {
    ScopedAEDesc event;
    if (OSErr status = buildWriteEvent(specifier, text, event.get()))
        return status;
    ScopedAEDesc reply;
    // With kAENoReply nothing waits, so no idle function is passed and reply is there only because
    // AESend takes one. A refusal by the Finder does not show in the status.
    return AESend(event.get(), reply.get(), kAENoReply, kAENormalPriority, kNoTimeOut, nullptr,
                  nullptr);
}

} // namespace

OSErr RVSetFinderComment(const FSRef* item, CFStringRef comment) {
    ScopedAEDesc specifier;
    // The specifier is made before comment is checked, so an unusable item reports its own error
    // even when comment is null too.
    if (OSErr status = MoreAEOCreateObjSpecifierFromFSRef(item, specifier.get()))
        return status;
    if (!comment)
        return paramErr;
    ScopedAEDesc text;
    if (OSErr status = makeText(comment, text.get()))
        return status;
    return sendWithoutReply(*specifier, *text);
}
