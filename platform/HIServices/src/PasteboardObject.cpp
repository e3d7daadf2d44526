/*
 * Lets references in several processes share one pasteboard through a store file and a pending
 * file, and keeps a parsed copy of whichever of the two a reference reads. Clears and puts write
 * the pending file under the exclusive lock; synchronizing or releasing the reference renames it
 * over the store. A read first settles which file applies, then hands its header to catchUp. That
 * keeps mContents and mParsedHeader in step: the header names exactly the records parsed, and an
 * all-zero header goes with empty contents. A put is accepted only for the owner identity that
 * cleared last.
 */
#include "PasteboardObject.h"
#include "CarbonCore/MacErrors.h"
#include "PasteboardFolder.h"
#include "PasteboardRandom.h"
#include "Support/ForkGeneration.h"

#include <algorithm>
#include <cstdio>
#include <unistd.h>
#include <utility>

using PasteboardFolder::Lock;
using Access = PasteboardStoreFile::Access;

namespace {

// A file that is missing or has no usable state is represented by an all-zero header. storeID
// tells it apart, because random identities are never 0.
bool isWritten(const PasteboardFormat::Header& header) {
    return header.storeID != 0;
}

} // namespace

CF::TypeID PasteboardObject::pasteboardTypeID() {
    static const CF::TypeID typeID = CF::registerTypeID("Pasteboard");
    return typeID;
}

// The cast goes through CF::Object, the same base toRef converts to, so the pointer stays right
// wherever that base lies in the object. The type must be checked before the downcast; a null ref
// gives null.
PasteboardObject* PasteboardObject::fromRef(PasteboardRef ref) {
    auto* object = reinterpret_cast<CF::Object*>(ref);
    if (!object || object->typeID() != pasteboardTypeID())
        return nullptr;
    return static_cast<PasteboardObject*>(object);
}

PasteboardRef PasteboardObject::toRef() {
    return reinterpret_cast<PasteboardRef>(static_cast<CF::Object*>(this));
}

// Takes over folderFD, which the destructor closes. The pending name is derived from the member
// mFileName, as the parameter has been moved from by then; this relies on mFileName being declared
// before mPendingFileName.
PasteboardObject::PasteboardObject(CFRef<CFStringRef> name, std::string folderPath,
                                   std::string fileName, int folderFD, bool removeWhenReleased)
    : mName(std::move(name)), mFolderPath(std::move(folderPath)), mFileName(std::move(fileName)),
      mPendingFileName(PasteboardFolder::pendingFileName(mFileName)), mFolderFD(folderFD),
      mRemoveWhenReleased(removeWhenReleased), mOwnerToken(PasteboardRandomIdentity()),
      mForkGeneration(Support::forkGeneration()) {
    Lock lock;
    PasteboardStoreFile store;
    const char* why = nullptr;
    // The state found now is the baseline for the first synchronize. When it can't be read the
    // baseline is all zero, so a written store then counts as modified.
    if (Lock::take(mFolderFD, Lock::Kind::Shared, lock) != noErr ||
        openStore(store, mSynchronizedHeader, why) != noErr)
        mSynchronizedHeader = {};
}

// A uniquely named pasteboard is deleted, not published, and a reference that changed nothing
// skips the lock. The folder descriptor is closed last because the steps before it use it.
PasteboardObject::~PasteboardObject() {
    if (mRemoveWhenReleased) {
        unlinkat(mFolderFD, mFileName.c_str(), 0);
        unlinkat(mFolderFD, mPendingFileName.c_str(), 0);
    } else if (mHasChanged) {
        Lock lock;
        if (Lock::take(mFolderFD, Lock::Kind::Exclusive, lock) == noErr)
            publish();
    }
    close(mFolderFD);
}

std::string PasteboardObject::description() const {
    return "<Pasteboard " + CFStringCopyStdString(mName.get()) + ">";
}

// On success pending stays open on the file whose header is returned, so that currentContents can
// parse the records through the same descriptor.
PasteboardFormat::Header PasteboardObject::readPendingHeader(PasteboardStoreFile& pending) const {
    Header header;
    if (PasteboardStoreFile::open(mFolderFD, mPendingFileName, Access::Read, pending) != noErr ||
        pending.readHeader(header) != noErr)
        return {};
    return header;
}

// Ownership goes by token, so a forked process that inherited this reference owns the pending file
// too.
bool PasteboardObject::ownsPending(const Header& pendingHeader) const {
    return isWritten(pendingHeader) && pendingHeader.ownerToken == mOwnerToken;
}

// A store that doesn't exist yet succeeds with an all-zero header, so a new pasteboard reads as
// empty.
OSStatus PasteboardObject::openStore(PasteboardStoreFile& store, Header& header,
                                     const char*& why) const {
    if (PasteboardStoreFile::open(mFolderFD, mFileName, Access::Read, store) != noErr) {
        why = "it is not a regular file of the user's";
        return badPasteboardSyncErr;
    }
    if (store.size() > PasteboardFormat::kMaxStoreSize) {
        why = "it is larger than the 64 MiB a pasteboard may hold";
        return badPasteboardSyncErr;
    }
    if (store.readHeader(header) != noErr) {
        why = "its header is damaged";
        return badPasteboardSyncErr;
    }
    return noErr;
}

OSStatus PasteboardObject::refreshKeptStore(Header& header, const char*& why) {
    if (mKeptStore.isStillNamed(mFolderFD, mFileName)) {
        header = mKeptStoreHeader;
        return noErr;
    }
    PasteboardStoreFile store;
    if (OSStatus status = openStore(store, header, why)) {
        // An empty kept file fails isStillNamed, so the next call tries the store again.
        mKeptStore = PasteboardStoreFile();
        return status;
    }
    mKeptStore = std::move(store);
    mKeptStoreHeader = header;
    return noErr;
}

// With 100 bytes parsed and a header of the same store, generation and owner that says 154, only
// bytes 100 to 154 are read and appended. A different identity or a shorter length clears the
// contents and parses from 0.
OSStatus PasteboardObject::catchUp(const PasteboardStoreFile& file, const Header& header,
                                   const char*& why) {
    if (header == mParsedHeader)
        return noErr;
    // One owner's states of one generation only ever grow by records added at the end.
    bool isContinuation = header.storeID == mParsedHeader.storeID &&
                          header.generation == mParsedHeader.generation &&
                          header.ownerToken == mParsedHeader.ownerToken &&
                          header.recordsLength >= mParsedHeader.recordsLength;
    UInt64 begin = isContinuation ? mParsedHeader.recordsLength : 0;
    if (!isContinuation)
        mContents.clear();
    std::vector<UInt8> records;
    OSStatus status = file.readRecords(begin, header.recordsLength, records);
    if (status == noErr && !mContents.append(records))
        status = badPasteboardSyncErr;
    // A failed append leaves the contents unusable until cleared. Zeroing the header with them
    // keeps the pair matching and makes the next call start from 0.
    if (status != noErr) {
        why = "its records are damaged";
        mContents.clear();
        mParsedHeader = {};
        return status;
    }
    mParsedHeader = header;
    return noErr;
}

// currentContents resets the flag when a read succeeds, so a store that breaks again later is
// reported again.
OSStatus PasteboardObject::unreadable(const char* why) {
    if (!mReportedUnreadable)
        std::fprintf(stderr,
                     "Pasteboard Manager: the pasteboard %s cannot be read from %s/%s: %s; it "
                     "stays unreadable until it is cleared\n",
                     CFStringCopyStdString(mName.get()).c_str(), mFolderPath.c_str(),
                     mFileName.c_str(), why);
    mReportedUnreadable = true;
    return badPasteboardSyncErr;
}

// A fork copies mHasChanged, so a later change by the other process would not show in it; the fork
// generation covers that case.
bool PasteboardObject::ownsNoPending() const {
    return !mHasChanged && mForkGeneration == Support::forkGeneration();
}

OSStatus PasteboardObject::readStore(const char*& why) {
    Header header;
    OSStatus status = refreshKeptStore(header, why);
    return status == noErr ? catchUp(mKeptStore, header, why) : status;
}

OSStatus PasteboardObject::currentContents(const PasteboardContents*& outContents) {
    const char* why = nullptr;
    OSStatus status;
    if (ownsNoPending()) {
        status = readStore(why);
    } else {
        // A pending file grows in place, so the lock is held from reading its header until its
        // records are parsed.
        Lock lock;
        if ((status = Lock::take(mFolderFD, Lock::Kind::Shared, lock)))
            return status;
        PasteboardStoreFile pending;
        Header header = readPendingHeader(pending);
        status = ownsPending(header) ? catchUp(pending, header, why) : readStore(why);
    }
    if (status != noErr)
        return why ? unreadable(why) : status;
    mReportedUnreadable = false;
    outContents = &mContents;
    return noErr;
}

OSStatus PasteboardObject::clear() {
    Lock lock;
    if (OSStatus status = Lock::take(mFolderFD, Lock::Kind::Exclusive, lock))
        return status;
    PasteboardStoreFile store, pending;
    if (PasteboardStoreFile::open(mFolderFD, mFileName, Access::Read, store) != noErr)
        return badPasteboardSyncErr;
    // A damaged store is started afresh: clearing discards its contents anyway.
    Header published;
    if (store.readHeader(published) != noErr)
        published = {};
    Header previous = readPendingHeader(pending);
    // Taking the larger generation keeps two unpublished clears apart: with 4 published, the first
    // clear writes 5 and the second 6. Counting from the store alone would give 5 twice, and
    // catchUp in a forked process could take the new records for a continuation of the old ones.
    Header cleared{isWritten(published) ? published.storeID : PasteboardRandomIdentity(),
                   std::max(published.generation, previous.generation) + 1, mOwnerToken, 0};
    PasteboardStoreFile fresh;
    if (OSStatus status =
            PasteboardStoreFile::create(mFolderFD, mPendingFileName, cleared, {}, fresh))
        return status;
    // Set only once the pending file exists. From here on reads look at that file, and the
    // destructor publishes it.
    mHasChanged = true;
    mContents.clear();
    mParsedHeader = cleared;
    return noErr;
}

// Publishing renames the pending file away, so the next put needs a new one. It starts with a copy
// of the published records because it will replace the whole store; catchUp runs first so that
// mContents.bytes() is exactly those records.
OSStatus PasteboardObject::continuePublished(PasteboardStoreFile& outPending, Header& outHeader) {
    PasteboardStoreFile store;
    Header published;
    const char* why = nullptr;
    if (openStore(store, published, why) != noErr || !isWritten(published) ||
        published.ownerToken != mOwnerToken)
        return notPasteboardOwnerErr;
    if (catchUp(store, published, why) != noErr)
        return unreadable(why);
    outHeader = published;
    return PasteboardStoreFile::create(mFolderFD, mPendingFileName, published, mContents.bytes(),
                                       outPending);
}

OSStatus PasteboardObject::putFlavor(const PasteboardFormat::Record& record) {
    // Encoding before locking refuses an unstorable record without touching any file.
    std::optional<std::vector<UInt8>> bytes = PasteboardFormat::encodeRecord(record);
    if (!bytes)
        return paramErr;
    Lock lock;
    if (OSStatus status = Lock::take(mFolderFD, Lock::Kind::Exclusive, lock))
        return status;
    PasteboardStoreFile pending;
    Header header;
    OSStatus status =
        PasteboardStoreFile::open(mFolderFD, mPendingFileName, Access::Change, pending);
    // A usable pending file decides who may put. Without one, continuePublished judges by the
    // owner of the published store.
    if (status == noErr && pending.readHeader(header) == noErr && isWritten(header)) {
        if (!ownsPending(header))
            return notPasteboardOwnerErr;
    } else if ((status = continuePublished(pending, header)) != noErr) {
        return status;
    }
    mHasChanged = true;
    // Processes forked from this one share its owner identity, and may have put flavors too.
    const char* why = nullptr;
    if (catchUp(pending, header, why) != noErr)
        return unreadable(why);
    // This check needs the catchUp above: only then does mContents hold every flavor the header
    // counts.
    if (const PasteboardContents::Item* item = mContents.findItem(record.itemID);
        item && mContents.findFlavor(*item, record.type))
        return duplicatePasteboardFlavorErr;
    // The limit of 67108864 bytes includes the 40-byte header, so records can fill at most
    // 67108824.
    if (PasteboardFormat::kHeaderSize + header.recordsLength + bytes->size() >
        PasteboardFormat::kMaxStoreSize)
        return memFullErr;

    // The record goes in first and is counted only once it is whole, so a writer that stops
    // half-way leaves the pending file as it was.
    Header grown = header;
    // With 100 bytes counted, a 54-byte record is written at record offset 100 and the header then
    // says 154.
    grown.recordsLength += bytes->size();
    status = pending.writeRecords(header.recordsLength, *bytes);
    if (status == noErr)
        status = pending.writeHeader(grown);
    if (status != noErr)
        return status;
    // The flavor is already stored, so a failure here costs only the parsed copy; the next call
    // reads the file from the start.
    if (!mContents.append(*bytes)) {
        mContents.clear();
        grown = {};
    }
    mParsedHeader = grown;
    return noErr;
}

// The header is read again under the lock because another reference may have cleared since and put
// its own pending file there. A failed rename leaves the file in place, so a later synchronize can
// try again.
void PasteboardObject::publish() {
    PasteboardStoreFile pending;
    if (!ownsPending(readPendingHeader(pending)))
        return;
    if (PasteboardStoreFile::replace(mFolderFD, mPendingFileName, mFileName) != noErr)
        std::fprintf(stderr,
                     "Pasteboard Manager: the changes to the pasteboard %s could not be "
                     "published in %s; it keeps its earlier contents\n",
                     CFStringCopyStdString(mName.get()).c_str(), mFolderPath.c_str());
}

PasteboardSyncFlags PasteboardObject::synchronize() {
    Lock lock;
    if (Lock::take(mFolderFD, Lock::Kind::Exclusive, lock) != noErr)
        return 0;
    publish();
    PasteboardStoreFile store, pending;
    Header published;
    const char* why = nullptr;
    // Returning here keeps the old baseline, so a later call still compares with the last state
    // seen.
    if (openStore(store, published, why) != noErr)
        return 0;
    Header pendingHeader = readPendingHeader(pending);
    // A pending file that is still there comes from the latest clear, so it decides ownership
    // ahead of the store. After a successful publish it is gone and the store's owner token
    // decides.
    bool isOwner = isWritten(pendingHeader)
                       ? ownsPending(pendingHeader)
                       : isWritten(published) && published.ownerToken == mOwnerToken;
    PasteboardSyncFlags flags = 0;
    if (published != mSynchronizedHeader)
        flags |= kPasteboardModified;
    if (isOwner)
        flags |= kPasteboardClientIsOwner;
    mSynchronizedHeader = published;
    return flags;
}
