// Reading and setting Finder comments through a Finder that keeps them apart from the items:
// what each of the Finder's answers gives the caller, and what a write sends.
#include "CommentKeepingFinder.h"
#include "FSSupportTestSupport.h"

#include "fssupport/FinderComment.h"

#include "CarbonCore/MacErrors.h"
#include "CoreFoundation/CFCppSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

// One item, and a Finder that keeps its comment apart from it.
class FinderCommentTest : public ::testing::Test {
  protected:
    void SetUp() override {
        finder = std::make_unique<CommentKeepingFinder>(scratch.path("store"));
        ASSERT_TRUE(finder->answers());
        item = std::filesystem::canonical(scratch.write("Report.txt", "x")).string();
        reference = RefOf(item);
    }

    ScratchFolder scratch;
    std::unique_ptr<CommentKeepingFinder> finder;
    std::string item;
    FSRef reference = {};
};

} // namespace

TEST_F(FinderCommentTest, AReadGivesTheFindersCommentOrItsFailureAndNothingElse) {
    CFStringRef untouched = CFSTR("as the caller set it");
    struct Case {
        const char* answer;
        OSErr status;
        const char* comment; // null: the caller's string is left as it was
    };
    const Case cases[] = {
        {"text:For the board", noErr, "For the board"},
        {"text:\xC3\xA9t\xC3\xA9 \xE2\x98\x83 \xF0\x9F\x93\x81", noErr,
         "\xC3\xA9t\xC3\xA9 \xE2\x98\x83 \xF0\x9F\x93\x81"},
        {"text:", noErr, ""},
        {"error:-35", nsvErr, nullptr},
        {"nothing", errAEDescNotFound, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        finder->setAnswer(item, c.answer);
        CFStringRef comment = untouched;
        EXPECT_EQ(RVCopyFinderComment(&reference, &comment), c.status);
        if (!c.comment) {
            EXPECT_EQ(comment, untouched);
            continue;
        }
        ASSERT_NE(comment, untouched);
        EXPECT_EQ(CFStringCopyStdString(comment), c.comment);
        CFRelease(comment);
    }

    // No Finder to ask: the send's failure, and still nothing in the caller's string.
    finder.reset();
    CFStringRef comment = untouched;
    EXPECT_EQ(RVCopyFinderComment(&reference, &comment), procNotFound);
    EXPECT_EQ(comment, untouched);
}

TEST_F(FinderCommentTest, AWriteSendsTheTextAsItIsAndNothingWithoutOne) {
    finder->setAnswer(item, "text:the comment before");

    // The Finder handles one sender's events in order, so a read after a write sees it.
    struct Case {
        const char* written; // null: no comment given
        OSErr status;
        const char* readBack;
    };
    const Case cases[] = {
        {nullptr, paramErr, "the comment before"},
        {"", noErr, ""},
        {"new words", noErr, "new words"},
        {"", noErr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written ? c.written : "(none)");
        CFRef<CFStringRef> text;
        if (c.written)
            text.reset(CFStringCreateWithStdString(c.written));
        EXPECT_EQ(RVSetFinderComment(&reference, text.get()), c.status);
        CFStringRef read = nullptr;
        ASSERT_EQ(RVCopyFinderComment(&reference, &read), noErr);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(CFStringCopyStdString(read), c.readBack);
        CFRelease(read);
    }

    finder.reset();
    CFRef<CFStringRef> text(CFStringCreateWithStdString("lost"));
    EXPECT_EQ(RVSetFinderComment(&reference, text.get()), procNotFound);
}
