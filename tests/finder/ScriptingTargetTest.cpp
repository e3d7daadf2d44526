// The Finder stand-in's scripting target in this process: the events of its contract, sent to
// kCurrentProcess with the handlers a running Finder installs.
#include "ScratchFolder.h"

#include "ItemComments.h"
#include "ScriptingHandlers.h"

#include "fssupport/FinderComment.h"

#include "AE/AEBuild.h"
#include "AE/ProcessSerialNumber.h"
#include "CarbonCore/MacErrors.h"
#include "CoreFoundation/CFCppSupport.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <filesystem>
#include <sys/xattr.h>

namespace fs = std::filesystem;

namespace {

// The container is the null descriptor, which stands for the application, so the Finder itself is
// asked for its pins property.
const char* kInsertionLocation =
    "'----':obj {form:'prop',from:'null'(),want:type('prop'),seld:type('pins')}";
// Two nested specifiers: the inner one picks the window at index 1, the outer one asks for that
// window's fvtg property. The failure table uses the same shape with index 2.
const char* kFrontWindowTarget =
    "'----':obj {form:'prop',want:type('prop'),seld:type('fvtg'),from:obj "
    "{form:'indx',want:type('cwin'),seld:1,from:'null'()}}";
const char* kReadComment = "'----':obj {form:prop,want:type(prop),seld:type(comt),from:(@)}";
// Each (@) takes the next argument as a pointer to a descriptor, so the item's specifier must come
// before the new text.
const char* kWriteComment =
    "'----':obj {form:prop,want:type(prop),seld:type(comt),from:(@)},data:(@)";

// Owns the reply event and disposes of it at the end of its scope. Pass it by reference: a copy
// would share the event's data, and both destructors would dispose of it.
struct Reply {
    OSErr sendStatus = noErr;
    AppleEvent event = {typeNull, nullptr};
    ~Reply() { AEDisposeDesc(&event); }

    // The handler's failure, as the reply carries it.
    SInt32 errorNumber() const {
        // The status of AEGetParamPtr goes unread: a reply with no error parameter leaves the zero
        // standing, so 0 means that the handler reported no failure.
        SInt32 number = 0;
        DescType type;
        Size size;
        AEGetParamPtr(&event, keyErrorNumber, typeSInt32, &type, &number, sizeof number, &size);
        return number;
    }
    AEDesc result(DescType type) const {
        // The caller owns the descriptor and must dispose of it. A result that is missing or can't
        // be had as the type asked for fails the test here, but the test goes on.
        AEDesc desc = {typeNull, nullptr};
        EXPECT_EQ(AEGetParamDesc(&event, keyDirectObject, type, &desc), noErr);
        return desc;
    }
};

class ScriptingTargetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        mWindow.folder = fs::canonical(mScratch.path()).string() + "/Window";
        fs::create_directory(mWindow.folder);
        // The handlers get the address of mWindow, so its folder is set and created first, and
        // TearDown removes them while the fixture still exists.
        installScriptingHandlers(&mWindow);
    }
    void TearDown() override { removeScriptingHandlers(); }

    // The arguments after the format fill its placeholders in order. A failed build returns from
    // send() only, so the caller goes on with a reply that still holds noErr and a null event.
    void send(Reply& reply, AEEventID eventID, AESendMode mode, const char* format, ...) {
        ProcessSerialNumber self = {0, kCurrentProcess};
        AppleEvent event = {typeNull, nullptr};
        va_list arguments;
        va_start(arguments, format);
        OSStatus built = vAEBuildAppleEvent(kAECoreSuite, eventID, typeProcessSerialNumber, &self,
                                            sizeof self, kAutoGenerateReturnID, kAnyTransactionID,
                                            &event, nullptr, format, arguments);
        va_end(arguments);
        ASSERT_EQ(built, noErr) << format;
        reply.sendStatus =
            AESend(&event, &reply.event, mode, kAENormalPriority, kNoTimeOut, nullptr, nullptr);
        AEDisposeDesc(&event);
    }

    // What the plug-in does with a specifier: ask for it as a file reference.
    FSRef referenceFor(const AEDesc& specifier) {
        Reply reply;
        // A typed placeholder such as type(@) takes two arguments, a size and a pointer to the
        // bytes, where the bare (@) takes one descriptor pointer.
        DescType fileReference = typeFSRef;
        send(reply, kAEGetData, kAEWaitReply, "'----':(@),rtyp:type(@)", &specifier,
             sizeof fileReference, &fileReference);
        FSRef reference = {};
        AEDesc desc = reply.result(typeFSRef);
        AEGetDescData(&desc, &reference, sizeof reference);
        AEDisposeDesc(&desc);
        return reference;
    }

    static FSRef referenceTo(const std::string& path) {
        FSRef reference = {};
        EXPECT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &reference, nullptr),
                  noErr);
        return reference;
    }

    // The agent's name for the item.
    static AEDesc specifierFor(const std::string& path) {
        FSRef item = referenceTo(path);
        AEDesc specifier = {typeNull, nullptr};
        EXPECT_EQ(MoreAEOCreateObjSpecifierFromFSRef(&item, &specifier), noErr) << path;
        return specifier;
    }

    // On a failure reported by the handler, returns a fixed error text instead of a comment.
    // errorNumber, if given, is set either way, to 0 on success.
    std::string readComment(const AEDesc& specifier, SInt32* errorNumber = nullptr) {
        Reply reply;
        send(reply, kAEGetData, kAEWaitReply, kReadComment, &specifier);
        EXPECT_EQ(reply.sendStatus, noErr);
        if (errorNumber)
            *errorNumber = reply.errorNumber();
        if (reply.errorNumber())
            return "<error>";
        AEDesc text = reply.result(typeUnicodeText);
        // The text comes as UTF-16, two bytes a unit. The folder's comment in
        // CommentsAreSetAndReadBack is 19 bytes of UTF-8 but 13 units, as its last character takes
        // a surrogate pair, so its descriptor holds 26 bytes.
        std::u16string units(static_cast<size_t>(AEGetDescDataSize(&text)) / 2, u'\0');
        AEGetDescData(&text, units.data(), static_cast<Size>(units.size() * 2));
        AEDisposeDesc(&text);
        CFRef<CFStringRef> string(
            CFStringCreateWithCharacters(nullptr, reinterpret_cast<const UniChar*>(units.data()),
                                         static_cast<CFIndex>(units.size())));
        return CFStringCopyStdString(string.get());
    }

    void writeComment(const AEDesc& specifier, const std::string& comment) {
        CFRef<CFStringRef> string(CFStringCreateWithStdString(comment));
        std::u16string units(static_cast<size_t>(CFStringGetLength(string.get())), u'\0');
        CFStringGetCharacters(string.get(), CFRangeMake(0, static_cast<CFIndex>(units.size())),
                              reinterpret_cast<UniChar*>(units.data()));
        AEDesc text = {typeNull, nullptr};
        ASSERT_EQ(
            AECreateDesc(typeUnicodeText, units.data(), static_cast<Size>(units.size() * 2), &text),
            noErr);
        Reply reply;
        // No reply is asked for, so there is no error number to look at; the test judges the write
        // by reading the comment back.
        send(reply, kAESetData, kAENoReply, kWriteComment, &specifier, &text);
        EXPECT_EQ(reply.sendStatus, noErr);
        AEDisposeDesc(&text);
    }

    ScratchFolder mScratch;
    FrontWindow mWindow;
};

} // namespace

TEST_F(ScriptingTargetTest, InsertionLocationIsAListNamingTheWindowsFolder) {
    Reply reply;
    send(reply, kAEGetData, kAEWaitReply, kInsertionLocation);
    ASSERT_EQ(reply.sendStatus, noErr);
    AEDesc direct = {typeNull, nullptr};
    // typeWildCard fetches the result with the type it already has. Asking for typeAEList could
    // turn a lone specifier into a list and hide the difference checked next.
    ASSERT_EQ(AEGetParamDesc(&reply.event, keyDirectObject, typeWildCard, &direct), noErr);
    EXPECT_EQ(direct.descriptorType, typeAEList);
    long count = 0;
    EXPECT_EQ(AECountItems(&direct, &count), noErr);
    EXPECT_EQ(count, 1);
    AEDesc specifier = {typeNull, nullptr};
    AEKeyword keyword;
    ASSERT_EQ(AEGetNthDesc(&direct, 1, typeObjectSpecifier, &keyword, &specifier), noErr);
    FSRef location = referenceFor(specifier);
    FSRef folder = referenceTo(mWindow.folder);
    EXPECT_EQ(FSCompareFSRefs(&location, &folder), noErr);
    AEDisposeDesc(&specifier);
    AEDisposeDesc(&direct);
}

TEST_F(ScriptingTargetTest, FrontWindowTargetIsTheWindowsFolder) {
    Reply reply;
    send(reply, kAEGetData, kAEWaitReply, kFrontWindowTarget);
    ASSERT_EQ(reply.sendStatus, noErr);
    AEDesc specifier = reply.result(typeObjectSpecifier);
    FSRef target = referenceFor(specifier);
    FSRef folder = referenceTo(mWindow.folder);
    EXPECT_EQ(FSCompareFSRefs(&target, &folder), noErr);
    AEDisposeDesc(&specifier);
}

TEST_F(ScriptingTargetTest, ResolvesTheAgentsItemNamesToFileReferences) {
    std::string volumeRoot = "/";
    // A colon separates the parts of a classic Mac path, so names holding one show whether it
    // survives the way through a specifier. The root is tried too, as it has no parent folder.
    std::string file = mScratch.write("Window/a:b \xE2\x98\x83.txt", "x");
    std::string folder = mWindow.folder + "/sub:folder";
    fs::create_directory(folder);
    for (const std::string& path : {file, folder, volumeRoot}) {
        AEDesc specifier = specifierFor(path);
        FSRef resolved = referenceFor(specifier);
        FSRef expected = referenceTo(path);
        EXPECT_EQ(FSCompareFSRefs(&resolved, &expected), noErr) << path;
        AEDisposeDesc(&specifier);
    }
}

TEST_F(ScriptingTargetTest, CommentsAreSetAndReadBack) {
    std::string file = mScratch.write("Window/notes.txt", "x");
    // The slash is a path separator here, so this makes der inside Fol, and der is the item that
    // gets the comment.
    std::string folder = mWindow.folder + "/Fol/der";
    fs::create_directories(folder);
    std::string oddName = mScratch.write("Window/x:y", "x");
    struct Case {
        std::string item;
        std::string comment;
    };
    // Order matters: the first case gives the file a comment and the last one writes an empty
    // comment over it, which is the state that the attribute check after the loop looks at.
    const Case cases[] = {
        {file, "plain words"},
        {folder, "\xC3\xA9t\xC3\xA9, \xE2\x98\x83 and \xF0\x9F\x93\x81"},
        {oddName, "colon in the name"},
        {file, ""},
    };
    for (const Case& c : cases) {
        AEDesc specifier = specifierFor(c.item);
        writeComment(specifier, c.comment);
        EXPECT_EQ(readComment(specifier), c.comment) << c.item;
        std::string stored;
        EXPECT_EQ(readItemComment(c.item, &stored), noErr);
        EXPECT_EQ(stored, c.comment);
        AEDisposeDesc(&specifier);
    }
    // The empty comment is no attribute at all.
    EXPECT_LT(lgetxattr(file.c_str(), kCommentAttributeName, nullptr, 0), 0);
    // ENODATA means that the file is there without the attribute; a missing file would give
    // ENOENT.
    EXPECT_EQ(errno, ENODATA);
}

TEST_F(ScriptingTargetTest, FailuresComeBackAsErrorNumbers) {
    std::string file = mScratch.write("Window/gone.txt", "x");
    // The specifier is made while the file exists, since an FSRef is needed for it, and the file
    // is removed afterwards, so the failure comes from resolving the name.
    AEDesc gone = specifierFor(file);
    fs::remove(file);
    SInt32 errorNumber = 0;
    readComment(gone, &errorNumber);
    EXPECT_EQ(errorNumber, fnfErr);
    AEDisposeDesc(&gone);

    struct Case {
        AEEventID eventID;
        const char* format;
        SInt32 errorNumber;
    };
    const Case cases[] = {
        // Window 2 does not exist.
        {kAEGetData,
         "'----':obj {form:'prop',want:type('prop'),seld:type('fvtg'),from:obj "
         "{form:'indx',want:type('cwin'),seld:2,from:'null'()}}",
         errAENoSuchObject},
        // An unknown property of the application.
        {kAEGetData, "'----':obj {form:prop,want:type(prop),seld:type(xxxx),from:()}",
         errAENoSuchObject},
        // No direct object.
        {kAEGetData, "rtyp:type(fsrf)", errAEDescNotFound},
        // A direct object that is no specifier.
        {kAEGetData, "'----':\"text\"", errAENoSuchObject},
        // An item of a volume that does not exist.
        {kAEGetData,
         "'----':obj {form:name,want:type(file),seld:utxt(\"No Such Volume:x\"),from:()}", fnfErr},
        // Only comments can be set.
        {kAESetData, "'----':obj {form:prop,want:type(prop),seld:type(pins),from:()},data:1",
         errAEWriteDenied},
    };
    for (const Case& c : cases) {
        Reply reply;
        send(reply, c.eventID, kAEWaitReply, c.format);
        EXPECT_EQ(reply.sendStatus, noErr) << c.format;
        EXPECT_EQ(reply.errorNumber(), c.errorNumber) << c.format;
    }

    Reply unknown;
    send(unknown, 'delo', kAEWaitReply, "'----':()");
    // With no handler for the event ID, the send itself fails. In the cases above a handler ran,
    // so the send succeeded and the refusal came in the reply.
    EXPECT_EQ(unknown.sendStatus, errAEEventNotHandled);
}
