// The object behind a PasteboardRef: the pasteboard's name and files, this reference's owner
// identity, and the last state of the pasteboard it parsed.
//
// A pasteboard is two files in the folder. The store holds what every reference reads. The
// reference that cleared the pasteboard last (its owner) writes its clear and its flavors into
// a pending file instead, and reads from there, until it is synchronized or released: then the
// pending file takes the store's place in one rename. So a reader sees the pasteboard before a
// clear and the puts after it, or with all of them, never a part; a writer that dies on the way
// leaves the store as it was. A clear replaces any pending file, so the last to clear owns the
// pasteboard, as before.
//
// Every call checks the header of the file it reads and parses only what was added since, so
// reading or writing n items one call at a time costs time linear in n, and nothing it answers
// is ever stale. A reference keeps the store it read last open: a store is never written once
// it has its name, only replaced by a rename, so while one stat of the name finds that same
// file unchanged, what was parsed from it is still the store's, and the next call neither opens
// nor reads it again. (A store replaced since keeps its room until that reference reads again
// or is released.) Writing, and reading a pending file, take the folder's lock. A reference
// that has never cleared or put, in a process that has not forked since it was made, owns no
// pending file (none carries its owner identity), so it reads the store alone, and without
// the lock: a rename swaps one whole store for another.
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
    PasteboardObject(CFRef<CFStringRef> name, std::string folderPath, std::string fileName,
                     int folderFD, bool removeWhenReleased);
    // Publishes this reference's pending changes.
    ~PasteboardObject() override;

    CF::TypeID typeID() const override { return pasteboardTypeID(); }
    std::string description() const override;

    CFStringRef name() const { return mName.get(); }

    // The pasteboard as this reference sees it now; the contents stay valid until the next
    // call on this object.
    OSStatus currentContents(const PasteboardContents*& outContents);
    OSStatus clear();
    OSStatus putFlavor(const PasteboardFormat::Record& record);
    // Publishes this reference's pending changes, then compares the store with what it was at
    // the last synchronization.
    PasteboardSyncFlags synchronize();

  private:
    using Header = PasteboardFormat::Header;

    // The pending file's header, all zero when there is no pending file or it cannot be read
    // (what a writer that died while clearing leaves; the next clear replaces it).
    Header readPendingHeader(PasteboardStoreFile& pending) const;
    bool ownsPending(const Header& pendingHeader) const;
    // Opens the store and reads its header; why says what is wrong when that fails.
    OSStatus openStore(PasteboardStoreFile& store, Header& header, const char*& why) const;
    // The store's header, from mKeptStore while the store's name still holds that file,
    // else from the store opened afresh (and kept); why as for openStore.
    OSStatus refreshKeptStore(Header& header, const char*& why);
    // Brings the parsed contents up to the state that header names, reading from file; why
    // says what is wrong when the file cannot be parsed.
    OSStatus catchUp(const PasteboardStoreFile& file, const Header& header, const char*& why);
    // Makes the pending file that continues the store this reference published last, when
    // no one cleared the pasteboard since. notPasteboardOwnerErr otherwise.
    OSStatus continuePublished(PasteboardStoreFile& outPending, Header& outHeader);
    // Under the exclusive lock: moves this reference's pending file, if any, into the store, or
    // says on standard error that it could not.
    void publish();
    // Says once on standard error why the store cannot be read; answers badPasteboardSyncErr.
    OSStatus unreadable(const char* why);
    // Whether no pending file can be this reference's: it never cleared or put, and no process
    // forked from this one (or this one's parent, sharing the reference) may have.
    bool ownsNoPending() const;
    // The store's contents for a reference that owns no pending file; why as for openStore.
    OSStatus readStore(const char*& why);

    CFRef<CFStringRef> mName;
    std::string mFolderPath;
    std::string mFileName;
    std::string mPendingFileName;
    int mFolderFD;
    bool mRemoveWhenReleased;
    UInt64 mOwnerToken;
    // Whether this reference cleared or put, and so may have changes to publish.
    bool mHasChanged{false};
    bool mReportedUnreadable{false};
    UInt64 mForkGeneration;
    Header mParsedHeader;
    PasteboardContents mContents;
    // The store as this reference last opened it to read, and its header then.
    PasteboardStoreFile mKeptStore;
    Header mKeptStoreHeader;
    Header mSynchronizedHeader;
};
