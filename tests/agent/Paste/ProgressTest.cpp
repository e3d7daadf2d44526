// Long pastes show their progress in a window of the agent's, which Stop ends at a safe point:
// nothing half made is left at the destination, and nothing is lost. The files are large enough
// that a paste outlasts the second after which the window comes; each is filled with one letter
// of its own, so that a copy cut short or mixed up shows.
#include "PasteFixture.h"

#include "Cocoa/NSApplication.h"
#include "Cocoa/NSUserDefaults.h"
#include "TondraCommands.h"
#include "TondraSettings.h"

#include <gmock/gmock.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cstring>
#include <fstream>

namespace fs = std::filesystem;
using testing::HasSubstr;

namespace {

constexpr uint64_t kMegabyte = uint64_t(1) << 20;

struct FilledFile {
    std::string name;
    uint64_t size;
    char letter;
};

void makeFilled(const std::string& path, uint64_t size, char letter) {
    std::ofstream out(path, std::ios::binary);
    std::string block(kMegabyte, letter);
    for (uint64_t written = 0; written < size; written += block.size())
        out.write(block.data(), std::streamsize(std::min<uint64_t>(block.size(), size - written)));
}

bool holdsFilled(const std::string& path, uint64_t size, char letter) {
    std::error_code error;
    if (fs::file_size(path, error) != size || error)
        return false;
    std::ifstream in(path, std::ios::binary);
    const std::string expected(kMegabyte, letter);
    std::string block(kMegabyte, '\0');
    for (uint64_t left = size; left > 0;) {
        size_t length = size_t(std::min<uint64_t>(left, kMegabyte));
        if (!in.read(block.data(), std::streamsize(length)) ||
            memcmp(block.data(), expected.data(), length) != 0)
            return false;
        left -= length;
    }
    return true;
}

// `count` files of `size` bytes in the folder.
std::vector<FilledFile> makeFilledFiles(const std::string& folder, int count, uint64_t size) {
    fs::create_directories(folder);
    std::vector<FilledFile> files;
    for (int index = 0; index < count; ++index) {
        FilledFile file{"File " + std::to_string(index), size, char('a' + index % 26)};
        makeFilled(folder + "/" + file.name, file.size, file.letter);
        files.push_back(file);
    }
    return files;
}

std::vector<std::string> entries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

// The progress window's descriptions, the first as it came on screen, then its updates.
QList<QJsonObject> progressWindows(const QList<QJsonObject>& shown) {
    QList<QJsonObject> windows;
    for (const QJsonObject& window : shown)
        if (window["name"].toString() == "Progress")
            windows.append(window);
    return windows;
}

// The "n of m items done, x of y" line of a description.
std::optional<QRegularExpressionMatch> Figures(const QJsonObject& window) {
    static const QRegularExpression figures("^(\\d+) of (\\d+) items done, (.+) of (.+)$");
    for (const QJsonValue& text : window["texts"].toArray())
        if (QRegularExpressionMatch match = figures.match(text.toString()); match.hasMatch())
            return match;
    return std::nullopt;
}

// The fixture puts the progress window off; these tests want it sooner, so that a long paste
// surely outlasts the delay whatever the machine's speed, or later, so that a quick one surely
// ends before it even on a machine busy with other tests' copies.
void useProgressDelay(double seconds) {
    NSUserDefaults::standardUserDefaults()->registerDefaults({{kTondraProgressDelayKey, seconds}});
}
constexpr double kLongDelay = 10.0;
constexpr double kShortDelay = 0.05;

} // namespace

TEST_F(PasteTest, ALongPasteShowsItsProgressWithAdvancingFiguresAndAQuickOneShowsNothing) {
    struct Case {
        const char* label;
        int files;
        uint64_t size;
        double delay;
        bool showsProgress;
    };
    const Case cases[] = {
        {"A large file", 1, 1536 * kMegabyte, kShortDelay, true},
        {"Many files", 48, 32 * kMegabyte, kShortDelay, true},
        {"A few small files", 3, 64 * 1024, kLongDelay, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::string sources = path(std::string(c.label) + "/Sources");
        std::vector<FilledFile> files = makeFilledFiles(sources, c.files, c.size);
        std::vector<std::string> items;
        for (const FilledFile& file : files)
            items.push_back(sources + "/" + file.name);
        std::string destination = makeFolder(std::string(c.label) + "/Destination");
        putOnClipboard(items, kTondraCmdCopy);
        useProgressDelay(c.delay);
        qsizetype shownBefore = allShown().size();

        deliver(kCopyThenPaste, destination);

        for (const FilledFile& file : files)
            EXPECT_TRUE(holdsFilled(destination + "/" + file.name, file.size, file.letter))
                << file.name;
        EXPECT_EQ(NSApp->modalWindow(), nullptr) << "the window's session is over";
        QList<QJsonObject> windows = progressWindows(allShown().mid(shownBefore));
        if (!c.showsProgress) {
            EXPECT_TRUE(windows.isEmpty());
            continue;
        }
        ASSERT_GE(windows.size(), 2) << "shown, then updated at least at the end";
        EXPECT_FALSE(windows[0]["update"].toBool());
        EXPECT_EQ(windows[0]["texts"].toArray()[0].toString(), "Copying to “Destination”");
        EXPECT_EQ(windows[0]["buttons"].toArray()[0].toObject()["title"].toString(), "Stop");
        // The figures only ever advance, and they did advance.
        QStringList seen;
        int itemsDone = 0;
        for (const QJsonObject& window : windows) {
            std::optional<QRegularExpressionMatch> figures = Figures(window);
            ASSERT_TRUE(figures) << QJsonDocument(window).toJson().toStdString();
            EXPECT_EQ(figures->captured(2).toInt(), c.files);
            EXPECT_GE(figures->captured(1).toInt(), itemsDone);
            itemsDone = figures->captured(1).toInt();
            seen.append(figures->captured(0));
        }
        seen.removeDuplicates();
        EXPECT_GE(seen.size(), 2) << seen.join(" | ").toStdString();
    }
}

TEST_F(PasteTest, StopEndsAPasteWithoutAPartialItemAndLosesNothing) {
    useProgressDelay(kShortDelay);
    OtherVolumeFolder other;
    ASSERT_TRUE(other.isValid());
    bool haveSrm = !QStandardPaths::findExecutable(QStringLiteral("srm")).isEmpty();
    struct Case {
        const PasteMessage* message;
        bool acrossVolumes;
    };
    std::vector<Case> cases = {{&kCopyThenPaste, false}, {&kCutThenPaste, true}};
    if (haveSrm)
        cases.push_back({&kCutThenPasteSecurely, false});
    for (const Case& c : cases) {
        std::string label = std::string(c.message->label) + (c.acrossVolumes ? " across" : "");
        SCOPED_TRACE(label);
        std::string sources = path(label + "/Sources");
        std::vector<FilledFile> files = makeFilledFiles(sources, 8, 256 * kMegabyte);
        std::vector<std::string> items;
        for (const FilledFile& file : files)
            items.push_back(sources + "/" + file.name);
        std::string destination = c.acrossVolumes ? other.path().string() + "/" + label
                                                  : makeFolder(label + "/Destination");
        fs::create_directories(destination);
        putOnClipboard(items, c.message->clipboardCommand);
        answer("press 1"); // Stop, as soon as the window is on screen

        deliver(*c.message, destination);

        EXPECT_THAT(log(),
                    HasSubstr("Stopped pasting into " + destination + " at the user's request"));
        // Only whole items at the destination, nothing half made beside them.
        std::vector<std::string> pasted = entries(destination);
        EXPECT_LT(pasted.size(), files.size());
        for (const std::string& name : pasted)
            EXPECT_EQ(name.rfind(".tondra-", 0), std::string::npos) << name;
        for (const FilledFile& file : files) {
            SCOPED_TRACE(file.name);
            std::string source = sources + "/" + file.name;
            std::string copy = destination + "/" + file.name;
            bool atDestination = Exists(copy);
            if (atDestination) {
                EXPECT_TRUE(holdsFilled(copy, file.size, file.letter));
            }
            if (c.message == &kCopyThenPaste) {
                EXPECT_TRUE(holdsFilled(source, file.size, file.letter));
                continue;
            }
            // A moved item is in one place, whole; the one whose secure erasing was stopped
            // is whole at the destination, and partly erased where it was.
            bool partlyErased = log().find("Stopped erasing " + source +
                                           " securely: it is partly erased.") != std::string::npos;
            if (partlyErased) {
                EXPECT_TRUE(atDestination);
                continue;
            }
            EXPECT_NE(atDestination, Exists(source));
            if (!atDestination) {
                EXPECT_TRUE(holdsFilled(source, file.size, file.letter));
            }
        }
    }
    // The window was stopped each time; no report follows a stop.
    EXPECT_EQ(reports().size(), 0u);
}
