// Reading an item's Finder comment: a 'getd' of its 'comt' property, answered by the Finder.
#include "fssupport/FinderComment.h"

#include "FinderCommentEvents.h"

#include "AE/AEBuild.h"
#include "AE/AECppSupport.h"
#include "CarbonCore/MacErrors.h"
#include "CarbonCore/MacMemory.h"

namespace {

// The Finder is addressed by its signature, and the specifier fills the single (@) in
// kReadCommentFormat.
OSErr buildReadEvent(const AEDesc& specifier, AppleEvent* event) {
    OSType finder = kFinderCreatorType;
    return AEBuildAppleEvent(kAECoreSuite, kAEGetData, typeApplSignature, &finder, sizeof finder,
                             kAutoGenerateReturnID, kAnyTransactionID, event, nullptr,
                             kReadCommentFormat, &specifier);
}

// The Finder's own failure comes back as a non-zero 'errn'; otherwise '----' holds the text.
OSErr readReply(const AppleEvent& reply, AEDesc* text) {
    // A null reply has no parameters to read; text stays as it was passed in.
    if (reply.descriptorType == typeNull)
        return noErr;
    // Starts at 0 so that a reply without keyErrorNumber reads as no failure and goes on to the
    // direct object. A reply carrying -1728 there makes -1728 the result.
    SInt16 finderError = 0;
    DescType actualType;
    Size actualSize;
    OSErr status = AEGetParamPtr(&reply, keyErrorNumber, typeSInt16, &actualType, &finderError,
                                 sizeof finderError, &actualSize);
    if (status != errAEDescNotFound && finderError != 0)
        return finderError;
    return AEGetParamDesc(&reply, keyDirectObject, typeUnicodeText, text);
}

OSErr askFinder(const FSRef* item, AEDesc* text) {
    ScopedAEDesc event;
    {
        // The specifier is needed only to build the event, so this scope frees it before the wait.
        ScopedAEDesc specifier;
        if (OSErr status = MoreAEOCreateObjSpecifierFromFSRef(item, specifier.get()))
            return status;
        if (OSErr status = buildReadEvent(*specifier, event.get()))
            return status;
    }
    ScopedAEDesc reply;
    // With kNoTimeOut the call blocks for as long as the Finder takes to answer, running
    // TrivialIdleFunction meanwhile.
    if (OSErr status = AESend(event.get(), reply.get(), kAEWaitReply, kAENormalPriority, kNoTimeOut,
                              TrivialIdleFunction, nullptr))
        return status;
    return readReply(*reply, text);
}

// Falls back to memFullErr when MemError reports nothing, so a failed allocation cannot be
// returned as noErr.
OSErr memoryStatus() {
    OSErr status = MemError();
    return status ? status : memFullErr;
}

OSErr copyString(const AEDesc& text, CFStringRef* comment) {
    Size byteCount = AEGetDescDataSize(&text);
    auto* characters = reinterpret_cast<UniChar*>(NewPtr(byteCount));
    if (!characters)
        return memoryStatus();
    OSErr status = AEGetDescData(&text, characters, byteCount);
    if (!status) {
        // The descriptor's size is in bytes and the string's length in UTF-16 units: 10 bytes make
        // 5 units.
        CFIndex length = static_cast<CFIndex>(byteCount / sizeof(UniChar));
        CFStringRef string = CFStringCreateWithCharacters(kCFAllocatorDefault, characters, length);
        // The caller's variable is written only once a string exists. The string has its own copy
        // of the characters, so the buffer can go in either case.
        if (string)
            *comment = string;
        else
            status = memFullErr;
    }
    DisposePtr(reinterpret_cast<Ptr>(characters));
    return status;
}

} // namespace

OSErr RVCopyFinderComment(const FSRef* item, CFStringRef* comment) {
    ScopedAEDesc text;
    if (OSErr status = askFinder(item, text.get()))
        return status;
    // Tested after the Finder has been asked, so a failed event reports its own status even when
    // comment is null.
    if (!comment)
        return paramErr;
    ScopedAEDesc unicodeText;
    if (OSErr status = AECoerceDesc(text.get(), typeUnicodeText, unicodeText.get()))
        return status;
    // Without Unicode text there is no comment to hand over, which counts as success; callers must
    // preset *comment to tell this case apart.
    if (unicodeText->descriptorType != typeUnicodeText)
        return noErr;
    return copyString(*unicodeText, comment);
}
