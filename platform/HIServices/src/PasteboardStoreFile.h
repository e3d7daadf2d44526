// One file of a pasteboard: the store that every reference reads, or the pending file in which
// the reference that cleared the pasteboard last puts its flavors until it publishes them (see
// PasteboardObject.h). A pending file is open for the length of one call under the folder's
// lock; a store may be kept open from one call to the next, since no one writes a store once
// it has its name: it is only ever replaced, by a rename.
#pragma once

#include "PasteboardFormat.h"

#include <string>
#include <sys/stat.h>
#include <vector>

class PasteboardStoreFile {
  public:
    enum class Access { Read, Change };

    // Opens the file in the folder. A file that does not exist opened for Read reads as a
    // pasteboard never written; for Change it is fnfErr. badPasteboardSyncErr when the file is
    // not a regular file of the user's.
    static OSStatus open(int folderFD, const std::string& fileName, Access access,
                         PasteboardStoreFile& outFile);
    // Makes the file anew (emptying one that is there) with the header and records, open for
    // Change.
    static OSStatus create(int folderFD, const std::string& fileName,
                           const PasteboardFormat::Header& header, std::span<const UInt8> records,
                           PasteboardStoreFile& outFile);
    // Puts the file named from in the place of the one named to, in one step: a reader opens
    // the old file or the new one.
    static OSStatus replace(int folderFD, const std::string& from, const std::string& to);

    PasteboardStoreFile() = default;
    PasteboardStoreFile(const PasteboardStoreFile&) = delete;
    PasteboardStoreFile& operator=(const PasteboardStoreFile&) = delete;
    PasteboardStoreFile& operator=(PasteboardStoreFile&& other) noexcept;
    ~PasteboardStoreFile();

    UInt64 size() const { return mSize; }

    // Whether the file of that name in the folder is still this open file, unchanged since it
    // was opened: the same device and inode (which no other file can take while this one is
    // open), size, modification and change times. One stat of the name; false when this
    // object holds no open file.
    bool isStillNamed(int folderFD, const std::string& fileName) const;

    // An all-zero header for a file never written; badPasteboardSyncErr when the header is
    // damaged or counts more records than the file holds.
    OSStatus readHeader(PasteboardFormat::Header& outHeader) const;
    // The record bytes from offset begin to end, counted from the first record.
    OSStatus readRecords(UInt64 begin, UInt64 end, std::vector<UInt8>& outBytes) const;

    OSStatus writeRecords(UInt64 offset, std::span<const UInt8> bytes);
    OSStatus writeHeader(const PasteboardFormat::Header& header);

  private:
    // Takes fd, in place of any file open before, when it is a regular file of the user's;
    // else closes it.
    OSStatus adopt(int fd);

    struct Identity {
        dev_t device;
        ino_t inode;
        off_t size;
        timespec modified;
        timespec changed;
    };
    static Identity identityOf(const struct stat& info);

    int mFd{-1};
    UInt64 mSize{0};
    Identity mIdentity{};
};
