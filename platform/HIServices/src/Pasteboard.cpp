/*
 * Implements the C calls of the Pasteboard Manager over PasteboardObject. A call first turns its
 * reference into the object with fromRef; a reference that yields none ends in paramErr, or in no
 * flags from PasteboardSynchronize. Readers then fetch the current contents and find items by
 * number and flavors by type, while changes go to the object's clear and putFlavor. Item
 * identifiers are numbers carried in a pointer type and are never dereferenced.
 */
#include "HIServices/Pasteboard.h"
#include "CarbonCore/MacErrors.h"
#include "PasteboardFolder.h"
#include "PasteboardObject.h"
#include "PasteboardRandom.h"

#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <unistd.h>

namespace {

// The process number and counter tell apart names made by processes running together. Both can
// recur later, while the pasteboard folder outlives the processes, so a random number is added to
// keep a new name from meeting an old file.
CFRef<CFStringRef> makeUniqueName() {
    static std::atomic<unsigned> counter{0};
    // The longest name has a 20-character process number, a 10-digit counter and 16 hex digits,
    // which with the fixed text and the terminator makes 67 bytes.
    char name[96];
    std::snprintf(name, sizeof name, "Pasteboard-Unique-%ld-%u-%016" PRIx64,
                  static_cast<long>(getpid()), ++counter, PasteboardRandomIdentity());
    return CFRef<CFStringRef>(CFStringCreateWithStdString(name));
}

bool isString(CFTypeRef object) {
    // Null is tested first because CFGetTypeID must not be given a null reference.
    return object && CFGetTypeID(object) == CFStringGetTypeID();
}

UInt64 itemNumber(PasteboardItemID item) {
    return reinterpret_cast<std::uintptr_t>(item);
}

// The pasteboard's contents as they are now, with the item's entry when item is given.
OSStatus lookUp(PasteboardRef ref, PasteboardItemID item, const PasteboardContents*& contents,
                const PasteboardContents::Item*& entry) {
    PasteboardObject* pasteboard = PasteboardObject::fromRef(ref);
    if (!pasteboard)
        return paramErr;
    if (OSStatus status = pasteboard->currentContents(contents))
        return status;
    // A null item becomes the number 0, which decodeRecord accepts in no record, so it ends in
    // badPasteboardItemErr. The entry points into the contents just fetched and is good only until
    // they change.
    entry = contents->findItem(itemNumber(item));
    return entry ? noErr : badPasteboardItemErr;
}

OSStatus lookUpFlavor(PasteboardRef ref, PasteboardItemID item, CFStringRef flavorType,
                      const PasteboardContents*& contents,
                      const PasteboardContents::Flavor*& flavor) {
    // The type is checked before the contents are fetched, so a wrong argument is reported as such
    // whatever the pasteboard holds. A missing item is likewise reported before a missing flavor.
    if (!isString(flavorType))
        return paramErr;
    const PasteboardContents::Item* entry = nullptr;
    if (OSStatus status = lookUp(ref, item, contents, entry))
        return status;
    flavor = contents->findFlavor(*entry, CFStringCopyStdString(flavorType));
    return flavor ? noErr : badPasteboardFlavorErr;
}

} // namespace

CFTypeID PasteboardGetTypeID() {
    return static_cast<CFTypeID>(PasteboardObject::pasteboardTypeID());
}

OSStatus PasteboardCreate(CFStringRef inName, PasteboardRef* outPasteboard) {
    // A null name is allowed and asks for a new unique pasteboard; another object that is not a
    // string is refused.
    if (!outPasteboard || (inName && !isString(inName)))
        return paramErr;
    bool isUnique = !inName;
    // The caller's name is copied, so a mutable string changed later does not rename the
    // pasteboard.
    CFRef<CFStringRef> name =
        isUnique ? makeUniqueName() : CFRef<CFStringRef>(CFStringCreateCopy(nullptr, inName));
    // This comes before the folder is opened, so that a name with no usable file name is refused
    // while there is no descriptor to close.
    std::optional<std::string> fileName =
        PasteboardFolder::fileNameForPasteboard(CFStringCopyStdString(name.get()));
    if (!fileName)
        return paramErr;
    int folderFD = -1;
    if (OSStatus status = PasteboardFolder::open(&folderFD))
        return status;
    auto* pasteboard = new PasteboardObject(std::move(name), PasteboardFolder::path(), *fileName,
                                            folderFD, isUnique);
    *outPasteboard = pasteboard->toRef();
    return noErr;
}

OSStatus PasteboardCopyName(PasteboardRef inPasteboard, CFStringRef* outName) {
    PasteboardObject* pasteboard = PasteboardObject::fromRef(inPasteboard);
    // Both arguments are checked before the name is retained. The retain gives the caller a
    // reference of its own, to be released by the caller.
    if (!pasteboard || !outName)
        return paramErr;
    *outName = static_cast<CFStringRef>(CFRetain(pasteboard->name()));
    return noErr;
}

OSStatus PasteboardClear(PasteboardRef inPasteboard) {
    PasteboardObject* pasteboard = PasteboardObject::fromRef(inPasteboard);
    return pasteboard ? pasteboard->clear() : paramErr;
}

PasteboardSyncFlags PasteboardSynchronize(PasteboardRef inPasteboard) {
    PasteboardObject* pasteboard = PasteboardObject::fromRef(inPasteboard);
    // The result is a set of flags with no room for an error code, so a bad reference reads as
    // nothing to report.
    return pasteboard ? pasteboard->synchronize() : 0;
}

OSStatus PasteboardGetItemCount(PasteboardRef inPasteboard, ItemCount* outItemCount) {
    PasteboardObject* pasteboard = PasteboardObject::fromRef(inPasteboard);
    if (!pasteboard || !outItemCount)
        return paramErr;
    const PasteboardContents* contents = nullptr;
    if (OSStatus status = pasteboard->currentContents(contents))
        return status;
    *outItemCount = contents->itemCount();
    return noErr;
}

OSStatus PasteboardGetItemIdentifier(PasteboardRef inPasteboard, CFIndex inIndex,
                                     PasteboardItemID* outItem) {
    PasteboardObject* pasteboard = PasteboardObject::fromRef(inPasteboard);
    if (!pasteboard || !outItem)
        return paramErr;
    const PasteboardContents* contents = nullptr;
    if (OSStatus status = pasteboard->currentContents(contents))
        return status;
    // Indexes count from 1: with three items, 1 to 3 are accepted and 3 reads position 2. The test
    // for less than 1 keeps 0 from wrapping to a huge position in the subtraction below.
    if (inIndex < 1 || static_cast<std::size_t>(inIndex) > contents->itemCount())
        return badPasteboardIndexErr;
    std::uintptr_t id = contents->itemAt(static_cast<std::size_t>(inIndex) - 1).id;
    *outItem = reinterpret_cast<PasteboardItemID>(id);
    return noErr;
}

OSStatus PasteboardCopyItemFlavors(PasteboardRef inPasteboard, PasteboardItemID inItem,
                                   CFArrayRef* outFlavorTypes) {
    if (!outFlavorTypes)
        return paramErr;
    const PasteboardContents* contents = nullptr;
    const PasteboardContents::Item* item = nullptr;
    if (OSStatus status = lookUp(inPasteboard, inItem, contents, item))
        return status;
    // The types are listed in the order in which the item's flavors were parsed. The callbacks
    // make the array retain each string, so the local reference can be dropped at the end of each
    // pass.
    CFMutableArrayRef types = CFArrayCreateMutable(
        nullptr, static_cast<CFIndex>(item->flavors.size()), &kCFTypeArrayCallBacks);
    for (const PasteboardContents::Flavor& flavor : item->flavors) {
        CFRef<CFStringRef> type(CFStringCreateWithStdString(contents->type(flavor)));
        CFArrayAppendValue(types, type.get());
    }
    *outFlavorTypes = types;
    return noErr;
}

OSStatus PasteboardGetItemFlavorFlags(PasteboardRef inPasteboard, PasteboardItemID inItem,
                                      CFStringRef inFlavorType, PasteboardFlavorFlags* outFlags) {
    if (!outFlags)
        return paramErr;
    const PasteboardContents* contents = nullptr;
    const PasteboardContents::Flavor* flavor = nullptr;
    if (OSStatus status = lookUpFlavor(inPasteboard, inItem, inFlavorType, contents, flavor))
        return status;
    *outFlags = flavor->flags;
    return noErr;
}

OSStatus PasteboardCopyItemFlavorData(PasteboardRef inPasteboard, PasteboardItemID inItem,
                                      CFStringRef inFlavorType, CFDataRef* outData) {
    if (!outData)
        return paramErr;
    const PasteboardContents* contents = nullptr;
    const PasteboardContents::Flavor* flavor = nullptr;
    if (OSStatus status = lookUpFlavor(inPasteboard, inItem, inFlavorType, contents, flavor))
        return status;
    // The span points into the contents' own buffer. CFDataCreate copies it, so the result stays
    // good when the pasteboard changes, and a flavor without bytes gives an empty CFData instead
    // of an error.
    std::span<const UInt8> data = contents->data(*flavor);
    *outData = CFDataCreate(nullptr, data.data(), static_cast<CFIndex>(data.size()));
    return noErr;
}

OSStatus PasteboardPutItemFlavor(PasteboardRef inPasteboard, PasteboardItemID inItem,
                                 CFStringRef inFlavorType, CFDataRef inData,
                                 PasteboardFlavorFlags inFlags) {
    PasteboardObject* pasteboard = PasteboardObject::fromRef(inPasteboard);
    // A null item is refused because 0 is not a valid identifier in a record. The null tests stand
    // before the type test of inData, which reads the object.
    if (!pasteboard || !inItem || !isString(inFlavorType) || !inData ||
        CFGetTypeID(inData) != CFDataGetTypeID())
        return paramErr;
    // The record only views its type and data, so this string must live until putFlavor returns; a
    // temporary in the assignment to record.type would leave a dangling view.
    std::string type = CFStringCopyStdString(inFlavorType);
    PasteboardFormat::Record record;
    record.itemID = itemNumber(inItem);
    record.flags = inFlags;
    record.type = type;
    record.data = {CFDataGetBytePtr(inData), static_cast<std::size_t>(CFDataGetLength(inData))};
    return pasteboard->putFlavor(record);
}
