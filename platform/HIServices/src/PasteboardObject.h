// The object behind a PasteboardRef: the pasteboard's name and file, this reference's owner
// identity, and the last state of the store it parsed. Every call checks the store's header
// under the file's lock and parses only what was added since, so reading or writing n items
// one call at a time costs time linear in n, and nothing it answers is ever stale.
#pragma once

#include "CoreFoundation/CFCppSupport.h"
#include "CoreFoundation/CFRuntime.h"
#include "HIServices/Pasteboard.h"
#include "PasteboardContents.h"
#include "PasteboardStoreFile.h"

#include <string>

class PasteboardObject final : public CF::Object {
  public:
    static CF::TypeID pasteboardTypeID();
    // Nothing when ref is not a pasteboard.
    static PasteboardObject* fromRef(PasteboardRef ref);
    PasteboardRef toRef();

    // removeWhenReleased: the pasteboard has a unique name, and goes away with this reference.
    PasteboardObject(CFRef<CFStringRef> name, std::string fileName, int folderFD,
                     bool removeWhenReleased);
    ~PasteboardObject() override;

    CF::TypeID typeID() const override { return pasteboardTypeID(); }
    std::string description() const override;

    CFStringRef name() const { return m_name.get(); }

    // The pasteboard as it is now; the contents stay valid until the next call on this object.
    OSStatus currentContents(const PasteboardContents*& outContents);
    OSStatus clear();
    OSStatus putFlavor(const PasteboardFormat::Record& record);
    PasteboardSyncFlags synchronize();

  private:
    // Brings the parsed contents up to the state that header names, reading from file.
    OSStatus catchUp(const PasteboardStoreFile& file, const PasteboardFormat::Header& header);

    CFRef<CFStringRef> m_name;
    std::string m_fileName;
    int m_folderFD;
    bool m_removeWhenReleased;
    UInt64 m_ownerToken;
    PasteboardFormat::Header m_parsedHeader;
    PasteboardContents m_contents;
    PasteboardFormat::Header m_synchronizedHeader;
};
