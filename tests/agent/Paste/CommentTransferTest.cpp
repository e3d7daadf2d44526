// A moved item's Finder comment travels by asking the Finder for it before the move and giving
// it to the moved item afterwards. Shown with a Finder that keeps comments apart from the items,
// where the file operations cannot carry them, so that only the transfer gives the moved item
// its comment; and what the moved item is given for each of the Finder's answers.
#include "PasteFixture.h"

#include "CommentKeepingFinder.h"

#include "CoreFoundation/CFCppSupport.h"
#include "TondraCommands.h"
#include "fssupport/FinderComment.h"

#include <gmock/gmock.h>

using testing::HasSubstr;
using testing::Not;

namespace {

// The Finder handles one sender's events in order: once a comment the test sets afterwards has
// arrived, so has everything the operation sent before.
bool everythingSentHasArrived(const CommentKeepingFinder& finder, const std::string& marker) {
    FSRef reference = {};
    if (FSPathMakeRef(reinterpret_cast<const UInt8*>(marker.c_str()), &reference, nullptr))
        return false;
    CFRef<CFStringRef> text(CFStringCreateWithStdString("marker"));
    if (RVSetFinderComment(&reference, text.get()) != noErr)
        return false;
    return Eventually([&] { return finder.answerFor(marker) == "text:marker"; });
}

} // namespace

TEST_F(PasteTest, AMoveGivesTheItemTheCommentOnlyTheFinderKeeps) {
    OtherVolumeFolder other;
    ASSERT_TRUE(other.isValid());
    CommentKeepingFinder finder(path("Finder comments"));
    ASSERT_TRUE(finder.answers());

    struct Case {
        std::string destination;
        std::string sources;
    };
    const Case cases[] = {{mDestination, "same"}, {other.path(), "across"}};
    for (const Case& c : cases) {
        std::string destination = c.destination + "/" + c.sources;
        SCOPED_TRACE(destination);
        std::filesystem::create_directories(destination);
        std::string file = makeFile(c.sources + "/Notes.txt", "notes");
        makeFile(c.sources + "/Folder/inside.txt", "inside");
        std::string folder = path(c.sources + "/Folder");
        finder.setAnswer(file, "text:about the notes");
        finder.setAnswer(folder, "text:about the folder");
        putOnClipboard({file, folder}, kTondraCmdCut);

        mController->movePasteboardFilesToDirectory(QString::fromStdString(destination));

        EXPECT_EQ(ReadFile(destination + "/Notes.txt"), "notes");
        EXPECT_EQ(ReadFile(destination + "/Folder/inside.txt"), "inside");
        EXPECT_TRUE(Eventually([&] {
            return finder.answerFor(destination + "/Notes.txt") == "text:about the notes" &&
                   finder.answerFor(destination + "/Folder") == "text:about the folder";
        }));
        // The items themselves never held the comments.
        EXPECT_EQ(CommentOf(destination + "/Notes.txt"), std::nullopt);
        EXPECT_EQ(CommentOf(destination + "/Folder"), std::nullopt);
    }
    EXPECT_THAT(log(), Not(HasSubstr("Unable to")));
}

TEST_F(PasteTest, TheMovedItemIsGivenACommentOnlyWhenTheFinderAnsweredOne) {
    CommentKeepingFinder finder(path("Finder comments"));
    ASSERT_TRUE(finder.answers());
    struct Case {
        const char* name;
        std::optional<std::string> answer; // none: the Finder knows nothing of the item
        std::optional<std::string> given;  // what the moved item is given; none: nothing
    };
    const Case cases[] = {
        {"Commented.txt", "text:For the board", "text:For the board"},
        {"Empty.txt", "text:", "text:"},
        {"Refused.txt", "error:-35", std::nullopt},
        {"Unanswered.txt", "nothing", std::nullopt},
        {"Unknown.txt", std::nullopt, std::nullopt},
    };
    std::vector<std::string> items;
    for (const Case& c : cases) {
        items.push_back(makeFile(std::string("Sources/") + c.name, c.name));
        if (c.answer)
            finder.setAnswer(items.back(), *c.answer);
    }
    putOnClipboard(items, kTondraCmdCut);

    mController->movePasteboardFilesToDirectory(QString::fromStdString(mDestination));

    ASSERT_TRUE(everythingSentHasArrived(finder, makeFile("Marker.txt", "")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string moved = mDestination + "/" + c.name;
        EXPECT_EQ(ReadFile(moved), c.name);
        EXPECT_EQ(finder.answerFor(moved), c.given);
    }
    // A comment that could not be read is simply not carried over.
    EXPECT_THAT(log(), Not(HasSubstr("Unable to")));
}
