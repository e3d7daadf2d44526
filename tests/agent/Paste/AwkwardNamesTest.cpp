// Names that a shell, an option parser, a format string or a path notation would mangle reach
// every tool of the paste operations as they are: the file manager, the Finder (comments), the
// secure-removal tool and the alias files.
#include "PasteFixture.h"

#include "RunningFinder.h"

#include <QStandardPaths>

#include <gmock/gmock.h>

#include <climits>
#include <fstream>
#include <set>

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;

namespace {

// The longest name an item can have; the name of its sidecar ("._" before it) would be too long.
const std::string kLongestName = std::string(NAME_MAX - 4, 'n') + " end";

const std::string kAwkwardNames[] = {
    "with space", "it's",       "say \"hi\"", "new\nline", "-rf",     "--help",    "back\\slash",
    "ünïcødé",    "colon:name", "100% %@ %n", "trailing ", ".hidden", kLongestName};

// What a careless tool could take out of the name: the pieces between its spaces, quotes,
// dashes and other marks. Each is put beside the items as a file that must survive.
std::set<std::string> decoyNames() {
    std::set<std::string> decoys;
    for (const std::string& name : kAwkwardNames) {
        std::string piece;
        for (char c : name + " ") {
            if (std::isalnum(static_cast<unsigned char>(c)) ||
                static_cast<unsigned char>(c) > 127) {
                piece += c;
                continue;
            }
            if (!piece.empty() && piece != name)
                decoys.insert(piece);
            piece.clear();
        }
    }
    return decoys;
}

std::string Contents(const std::string& name) {
    return "contents of " + name;
}

std::string commentFor(const std::string& name) {
    return "comment of " + name;
}

} // namespace

TEST_F(PasteTest, AwkwardNamesReachEveryToolIntact) {
    bool haveSrm = !QStandardPaths::findExecutable(QStringLiteral("srm")).isEmpty();
    OtherVolumeFolder other;
    ASSERT_TRUE(other.isValid());
    std::string error;
    std::string finderOutput = path("finder.out");
    std::unique_ptr<RunningFinder> finder =
        RunningFinder::start(mUser.files().string(), &error, finderOutput);
    ASSERT_NE(finder, nullptr) << error;

    struct Case {
        const PasteMessage* message;
        bool acrossVolumes;
    };
    std::vector<Case> cases = {{&kCopyThenPaste, false},
                               {&kCutThenPaste, false},
                               {&kCutThenPaste, true},
                               {&kCopyThenPasteAlias, false}};
    if (haveSrm)
        cases.push_back({&kCutThenPasteSecurely, true});
    for (const Case& c : cases) {
        // The folders' names are awkward too: they reach the handlers in the messages and the
        // Finder in its refresh requests.
        std::string label = std::string(c.message->label) + (c.acrossVolumes ? " across" : "") +
                            " -x 'q' \"d\"\nline";
        SCOPED_TRACE(label);
        // Each item is a folder of the awkward name holding a file of the same name.
        std::string sources = makeFolder(label + "/Sources");
        std::vector<std::string> items;
        for (const std::string& name : kAwkwardNames) {
            items.push_back(makeFile(label + "/Sources/" + name + "/" + name, Contents(name)));
            items.back() = sources + "/" + name;
            ASSERT_TRUE(SetComment(items.back(), commentFor(name)));
        }
        for (const std::string& decoy : decoyNames())
            makeFile(label + "/Sources/" + decoy, "decoy");
        std::string destination = c.acrossVolumes ? other.path().string() + "/" + label
                                                  : makeFolder(label + "/Destination");
        fs::create_directories(destination);
        putOnClipboard(items, c.message->clipboardCommand);
        bool aliases = c.message == &kCopyThenPasteAlias;
        if (aliases)
            answer("press 1"); // the report's OK

        deliver(*c.message, destination);

        // Only the alias of the longest name fails (see below), and the report says so.
        if (aliases) {
            ASSERT_EQ(reports().size(), 1u);
            EXPECT_EQ(reports()[0].lines, ReportLine(kLongestName, "the alias could not be made."));
        }

        bool sourcesStay = c.message->clipboardCommand == kCopyThenPaste.clipboardCommand;
        for (const std::string& name : kAwkwardNames) {
            SCOPED_TRACE(name);
            std::string source = sources + "/" + name;
            std::string target = destination + "/" + name;
            EXPECT_EQ(ReadFile(source + "/" + name), sourcesStay ? Contents(name) : "");
            EXPECT_EQ(Exists(source), sourcesStay);
            if (c.message == &kCopyThenPasteAlias) {
                // An alias file keeps its record in its sidecar, which this name cannot have.
                if (name == kLongestName) {
                    EXPECT_FALSE(Exists(target));
                    EXPECT_THAT(
                        log(), HasSubstr("Unable to make an alias of " + source + " at " + target));
                    continue;
                }
                std::optional<NSString> resolved = AliasFileTarget(target);
                ASSERT_TRUE(resolved);
                EXPECT_EQ(resolved->toStdString(), source);
                continue;
            }
            EXPECT_EQ(ReadFile(target + "/" + name), Contents(name));
            EXPECT_EQ(CommentOf(target), commentFor(name));
        }
        for (const std::string& decoy : decoyNames())
            EXPECT_EQ(ReadFile(sources + "/" + decoy), "decoy") << decoy;
        std::vector<std::string> refreshed = {destination};
        if (!sourcesStay)
            refreshed.push_back(sources);
        for (const std::string& folder : refreshed)
            EXPECT_TRUE(Eventually([&] {
                return ReadFile(finderOutput).find("updated " + folder + "\n") != std::string::npos;
            })) << "no refresh of "
                << folder;
    }
    for (const char* failure :
         {"File Manager Error", "Unable to copy", "Unable to move", "Unable to apply comment"})
        EXPECT_THAT(log(), Not(HasSubstr(failure)));
    EXPECT_EQ(shown().size(), 1);
    if (!haveSrm)
        GTEST_SKIP() << "srm is not installed: Paste Securely was not tried";
}
