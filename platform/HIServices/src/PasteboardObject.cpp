#include "PasteboardObject.h"
#include "CarbonCore/MacErrors.h"
#include "PasteboardFolder.h"
#include "PasteboardRandom.h"

#include <algorithm>
#include <cstdio>
#include <unistd.h>

using PasteboardFolder::Lock;
using Access = PasteboardStoreFile::Access;

namespace {

bool isWritten(const PasteboardFormat::Header& header) {
    return header.storeID != 0;
}

} // namespace

CF::TypeID PasteboardObject::pasteboardTypeID() {
    static const CF::TypeID typeID = CF::registerTypeID("Pasteboard");
    return typeID;
}

PasteboardObject* PasteboardObject::fromRef(PasteboardRef ref) {
    auto* object = reinterpret_cast<CF::Object*>(ref);
    if (!object || object->typeID() != pasteboardTypeID())
        return nullptr;
    return static_cast<PasteboardObject*>(object);
}

PasteboardRef PasteboardObject::toRef() {
    return reinterpret_cast<PasteboardRef>(static_cast<CF::Object*>(this));
}

PasteboardObject::PasteboardObject(CFRef<CFStringRef> name, std::string folderPath,
                                   std::string fileName, int folderFD, bool removeWhenReleased)
    : m_name(std::move(name)), m_folderPath(std::move(folderPath)), m_fileName(std::move(fileName)),
      m_pendingFileName(PasteboardFolder::pendingFileName(m_fileName)), m_folderFD(folderFD),
      m_removeWhenReleased(removeWhenReleased), m_ownerToken(PasteboardRandomIdentity()) {
    Lock lock;
    PasteboardStoreFile store;
    const char* why = nullptr;
    if (Lock::take(m_folderFD, Lock::Kind::Shared, lock) != noErr ||
        openStore(store, m_synchronizedHeader, why) != noErr)
        m_synchronizedHeader = {};
}

PasteboardObject::~PasteboardObject() {
    if (m_removeWhenReleased) {
        unlinkat(m_folderFD, m_fileName.c_str(), 0);
        unlinkat(m_folderFD, m_pendingFileName.c_str(), 0);
    } else if (m_hasChanged) {
        Lock lock;
        if (Lock::take(m_folderFD, Lock::Kind::Exclusive, lock) == noErr)
            publish();
    }
    close(m_folderFD);
}

std::string PasteboardObject::description() const {
    return "<Pasteboard " + CFStringCopyStdString(m_name.get()) + ">";
}

PasteboardFormat::Header PasteboardObject::readPendingHeader(PasteboardStoreFile& pending) const {
    Header header;
    if (PasteboardStoreFile::open(m_folderFD, m_pendingFileName, Access::Read, pending) != noErr ||
        pending.readHeader(header) != noErr)
        return {};
    return header;
}

bool PasteboardObject::ownsPending(const Header& pendingHeader) const {
    return isWritten(pendingHeader) && pendingHeader.ownerToken == m_ownerToken;
}

OSStatus PasteboardObject::openStore(PasteboardStoreFile& store, Header& header,
                                     const char*& why) const {
    if (PasteboardStoreFile::open(m_folderFD, m_fileName, Access::Read, store) != noErr) {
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

OSStatus PasteboardObject::catchUp(const PasteboardStoreFile& file, const Header& header,
                                   const char*& why) {
    if (header == m_parsedHeader)
        return noErr;
    // One owner's states of one generation only ever grow by records added at the end.
    bool isContinuation = header.storeID == m_parsedHeader.storeID &&
                          header.generation == m_parsedHeader.generation &&
                          header.ownerToken == m_parsedHeader.ownerToken &&
                          header.recordsLength >= m_parsedHeader.recordsLength;
    UInt64 begin = isContinuation ? m_parsedHeader.recordsLength : 0;
    if (!isContinuation)
        m_contents.clear();
    std::vector<UInt8> records;
    OSStatus status = file.readRecords(begin, header.recordsLength, records);
    if (status == noErr && !m_contents.append(records))
        status = badPasteboardSyncErr;
    if (status != noErr) {
        why = "its records are damaged";
        m_contents.clear();
        m_parsedHeader = {};
        return status;
    }
    m_parsedHeader = header;
    return noErr;
}

OSStatus PasteboardObject::unreadable(const char* why) {
    if (!m_reportedUnreadable)
        std::fprintf(stderr,
                     "Pasteboard Manager: the pasteboard %s cannot be read from %s/%s: %s; it "
                     "stays unreadable until it is cleared\n",
                     CFStringCopyStdString(m_name.get()).c_str(), m_folderPath.c_str(),
                     m_fileName.c_str(), why);
    m_reportedUnreadable = true;
    return badPasteboardSyncErr;
}

OSStatus PasteboardObject::currentContents(const PasteboardContents*& outContents) {
    Lock lock;
    if (OSStatus status = Lock::take(m_folderFD, Lock::Kind::Shared, lock))
        return status;
    PasteboardStoreFile pending, store;
    Header header = readPendingHeader(pending);
    const char* why = nullptr;
    OSStatus status;
    if (ownsPending(header)) {
        status = catchUp(pending, header, why);
    } else {
        status = openStore(store, header, why);
        if (status == noErr)
            status = catchUp(store, header, why);
    }
    if (status != noErr)
        return why ? unreadable(why) : status;
    m_reportedUnreadable = false;
    outContents = &m_contents;
    return noErr;
}

OSStatus PasteboardObject::clear() {
    Lock lock;
    if (OSStatus status = Lock::take(m_folderFD, Lock::Kind::Exclusive, lock))
        return status;
    PasteboardStoreFile store, pending;
    if (PasteboardStoreFile::open(m_folderFD, m_fileName, Access::Read, store) != noErr)
        return badPasteboardSyncErr;
    // A damaged store is started afresh: clearing discards its contents anyway.
    Header published;
    if (store.readHeader(published) != noErr)
        published = {};
    Header previous = readPendingHeader(pending);
    Header cleared{isWritten(published) ? published.storeID : PasteboardRandomIdentity(),
                   std::max(published.generation, previous.generation) + 1, m_ownerToken, 0};
    PasteboardStoreFile fresh;
    if (OSStatus status =
            PasteboardStoreFile::create(m_folderFD, m_pendingFileName, cleared, {}, fresh))
        return status;
    m_hasChanged = true;
    m_contents.clear();
    m_parsedHeader = cleared;
    return noErr;
}

OSStatus PasteboardObject::continuePublished(PasteboardStoreFile& outPending, Header& outHeader) {
    PasteboardStoreFile store;
    Header published;
    const char* why = nullptr;
    if (openStore(store, published, why) != noErr || !isWritten(published) ||
        published.ownerToken != m_ownerToken)
        return notPasteboardOwnerErr;
    if (catchUp(store, published, why) != noErr)
        return unreadable(why);
    outHeader = published;
    return PasteboardStoreFile::create(m_folderFD, m_pendingFileName, published, m_contents.bytes(),
                                       outPending);
}

OSStatus PasteboardObject::putFlavor(const PasteboardFormat::Record& record) {
    std::optional<std::vector<UInt8>> bytes = PasteboardFormat::encodeRecord(record);
    if (!bytes)
        return paramErr;
    Lock lock;
    if (OSStatus status = Lock::take(m_folderFD, Lock::Kind::Exclusive, lock))
        return status;
    PasteboardStoreFile pending;
    Header header;
    OSStatus status =
        PasteboardStoreFile::open(m_folderFD, m_pendingFileName, Access::Change, pending);
    if (status == noErr && pending.readHeader(header) == noErr && isWritten(header)) {
        if (!ownsPending(header))
            return notPasteboardOwnerErr;
    } else if ((status = continuePublished(pending, header)) != noErr) {
        return status;
    }
    m_hasChanged = true;
    // Processes forked from this one share its owner identity, and may have put flavors too.
    const char* why = nullptr;
    if (catchUp(pending, header, why) != noErr)
        return unreadable(why);
    if (const PasteboardContents::Item* item = m_contents.findItem(record.itemID);
        item && m_contents.findFlavor(*item, record.type))
        return duplicatePasteboardFlavorErr;
    if (PasteboardFormat::kHeaderSize + header.recordsLength + bytes->size() >
        PasteboardFormat::kMaxStoreSize)
        return memFullErr;

    // The record goes in first and is counted only once it is whole, so a writer that stops
    // half-way leaves the pending file as it was.
    Header grown = header;
    grown.recordsLength += bytes->size();
    status = pending.writeRecords(header.recordsLength, *bytes);
    if (status == noErr)
        status = pending.writeHeader(grown);
    if (status != noErr)
        return status;
    if (!m_contents.append(*bytes)) {
        m_contents.clear();
        grown = {};
    }
    m_parsedHeader = grown;
    return noErr;
}

void PasteboardObject::publish() {
    PasteboardStoreFile pending;
    if (!ownsPending(readPendingHeader(pending)))
        return;
    if (PasteboardStoreFile::replace(m_folderFD, m_pendingFileName, m_fileName) != noErr)
        std::fprintf(stderr,
                     "Pasteboard Manager: the changes to the pasteboard %s could not be "
                     "published in %s; it keeps its earlier contents\n",
                     CFStringCopyStdString(m_name.get()).c_str(), m_folderPath.c_str());
}

PasteboardSyncFlags PasteboardObject::synchronize() {
    Lock lock;
    if (Lock::take(m_folderFD, Lock::Kind::Exclusive, lock) != noErr)
        return 0;
    publish();
    PasteboardStoreFile store, pending;
    Header published;
    const char* why = nullptr;
    if (openStore(store, published, why) != noErr)
        return 0;
    Header pendingHeader = readPendingHeader(pending);
    bool isOwner = isWritten(pendingHeader)
                       ? ownsPending(pendingHeader)
                       : isWritten(published) && published.ownerToken == m_ownerToken;
    PasteboardSyncFlags flags = 0;
    if (published != m_synchronizedHeader)
        flags |= kPasteboardModified;
    if (isOwner)
        flags |= kPasteboardClientIsOwner;
    m_synchronizedHeader = published;
    return flags;
}
