// One pasteboard's file, open and locked (flock) for the length of one call: shared for
// reading, exclusive for changing. The file is changed in place and never replaced, so its
// lock covers every version of it.
#pragma once

#include "PasteboardFormat.h"

#include <string>
#include <vector>

class PasteboardStoreFile {
  public:
    enum class Access { Read, Change };

    // Opens the file in the folder, making it for Change. A file that does not exist opened
    // for Read reads as a pasteboard never written. badPasteboardSyncErr when the file is not a
    // regular file of the user's.
    static OSStatus open(int folderFD, const std::string& fileName, Access access,
                         PasteboardStoreFile& outFile);

    PasteboardStoreFile() = default;
    PasteboardStoreFile(const PasteboardStoreFile&) = delete;
    PasteboardStoreFile& operator=(const PasteboardStoreFile&) = delete;
    ~PasteboardStoreFile();

    // An all-zero header for a file never written; badPasteboardSyncErr when the header is
    // damaged or counts more records than the file holds.
    OSStatus readHeader(PasteboardFormat::Header& outHeader) const;
    // The record bytes from offset begin to end, counted from the first record.
    OSStatus readRecords(UInt64 begin, UInt64 end, std::vector<UInt8>& outBytes) const;

    OSStatus writeRecords(UInt64 offset, std::span<const UInt8> bytes);
    OSStatus writeHeader(const PasteboardFormat::Header& header);
    // Drops everything after the header.
    OSStatus dropRecords();

  private:
    int m_fd{-1};
    UInt64 m_size{0};
};
