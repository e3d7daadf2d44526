#include "PasteboardObject.h"
#include "CarbonCore/MacErrors.h"
#include "PasteboardRandom.h"

#include <unistd.h>

using PasteboardFormat::Header;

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

PasteboardObject::PasteboardObject(CFRef<CFStringRef> name, std::string fileName, int folderFD,
                                   bool removeWhenReleased)
    : m_name(std::move(name)), m_fileName(std::move(fileName)), m_folderFD(folderFD),
      m_removeWhenReleased(removeWhenReleased), m_ownerToken(PasteboardRandomIdentity()) {
    PasteboardStoreFile file;
    if (PasteboardStoreFile::open(m_folderFD, m_fileName, PasteboardStoreFile::Access::Read,
                                  file) == noErr)
        file.readHeader(m_synchronizedHeader);
}

PasteboardObject::~PasteboardObject() {
    if (m_removeWhenReleased)
        unlinkat(m_folderFD, m_fileName.c_str(), 0);
    close(m_folderFD);
}

std::string PasteboardObject::description() const {
    return "<Pasteboard " + CFStringCopyStdString(m_name.get()) + ">";
}

OSStatus PasteboardObject::catchUp(const PasteboardStoreFile& file, const Header& header) {
    if (header == m_parsedHeader)
        return noErr;
    bool isContinuation = header.storeID == m_parsedHeader.storeID &&
                          header.generation == m_parsedHeader.generation &&
                          header.recordsLength >= m_parsedHeader.recordsLength;
    UInt64 begin = isContinuation ? m_parsedHeader.recordsLength : 0;
    if (!isContinuation)
        m_contents.clear();
    std::vector<UInt8> records;
    OSStatus status = file.readRecords(begin, header.recordsLength, records);
    if (status == noErr && !m_contents.append(records))
        status = badPasteboardSyncErr;
    if (status != noErr) {
        m_contents.clear();
        m_parsedHeader = {};
        return status;
    }
    m_parsedHeader = header;
    return noErr;
}

OSStatus PasteboardObject::currentContents(const PasteboardContents*& outContents) {
    PasteboardStoreFile file;
    Header header;
    OSStatus status =
        PasteboardStoreFile::open(m_folderFD, m_fileName, PasteboardStoreFile::Access::Read, file);
    if (status == noErr)
        status = file.readHeader(header);
    if (status == noErr)
        status = catchUp(file, header);
    if (status != noErr)
        return status;
    outContents = &m_contents;
    return noErr;
}

OSStatus PasteboardObject::clear() {
    PasteboardStoreFile file;
    OSStatus status = PasteboardStoreFile::open(m_folderFD, m_fileName,
                                                PasteboardStoreFile::Access::Change, file);
    if (status != noErr)
        return status;
    // A damaged store is started afresh: clearing discards its contents anyway.
    Header old;
    if (file.readHeader(old) != noErr || old.storeID == 0)
        old = Header{PasteboardRandomIdentity(), 0, 0, 0};
    Header cleared{old.storeID, old.generation + 1, m_ownerToken, 0};
    status = file.writeHeader(cleared);
    if (status == noErr)
        status = file.dropRecords();
    if (status != noErr)
        return status;
    m_contents.clear();
    m_parsedHeader = cleared;
    return noErr;
}

OSStatus PasteboardObject::putFlavor(const PasteboardFormat::Record& record) {
    std::optional<std::vector<UInt8>> bytes = PasteboardFormat::encodeRecord(record);
    if (!bytes)
        return paramErr;
    PasteboardStoreFile file;
    Header header;
    OSStatus status = PasteboardStoreFile::open(m_folderFD, m_fileName,
                                                PasteboardStoreFile::Access::Change, file);
    if (status == noErr)
        status = file.readHeader(header);
    if (status != noErr)
        return status;
    if (header.storeID == 0 || header.ownerToken != m_ownerToken)
        return notPasteboardOwnerErr;
    if ((status = catchUp(file, header)) != noErr)
        return status;
    if (const PasteboardContents::Item* item = m_contents.findItem(record.itemID);
        item && m_contents.findFlavor(*item, record.type))
        return duplicatePasteboardFlavorErr;

    // The record goes in first and is counted only once it is whole, so a writer that stops
    // half-way leaves the pasteboard as it was.
    Header grown = header;
    grown.recordsLength += bytes->size();
    status = file.writeRecords(header.recordsLength, *bytes);
    if (status == noErr)
        status = file.writeHeader(grown);
    if (status != noErr)
        return status;
    if (!m_contents.append(*bytes)) {
        m_contents.clear();
        grown = {};
    }
    m_parsedHeader = grown;
    return noErr;
}

PasteboardSyncFlags PasteboardObject::synchronize() {
    PasteboardStoreFile file;
    Header header;
    if (PasteboardStoreFile::open(m_folderFD, m_fileName, PasteboardStoreFile::Access::Read,
                                  file) != noErr ||
        file.readHeader(header) != noErr)
        return 0;
    PasteboardSyncFlags flags = 0;
    if (header != m_synchronizedHeader)
        flags |= kPasteboardModified;
    if (header.storeID != 0 && header.ownerToken == m_ownerToken)
        flags |= kPasteboardClientIsOwner;
    m_synchronizedHeader = header;
    return flags;
}
