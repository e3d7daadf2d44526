// The agent killed (SIGKILL) at spread moments while it pastes a tree of a few hundred files,
// some large enough for a kill to land inside one: a copy, a move onto another volume and a
// secure move onto another volume. After each kill every file of the tree is complete, byte for
// byte with its times, owner, permissions and attributes, at its source or at its destination;
// then the next agent's start, or its next paste into the folder, leaves no partial item there.
// The kills' moments are spread over the time an uninterrupted paste took on this machine.
//
// Slow (a few minutes): a test program of its own, labelled "slow"; the whole suite runs it.
#include "EndToEndUser.h"
#include "PrivateVolume.h"
#include "TreeDescription.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <iostream>
#include <map>
#include <thread>

namespace fs = std::filesystem;

namespace {

constexpr int kKillsPerOperation = 8;
constexpr std::string_view kPartialPrefix = ".tondra-partial-";

struct Operation {
    const char* name; // of the test
    const char* label;
    const char* clipboardCommand; // the command that fills the clipboard: "Copy" or "Cut"
    const char* message;          // the paste message
    bool removesSource;
    bool ontoOtherVolume;

    friend void PrintTo(const Operation& operation, std::ostream* out) { *out << operation.label; }
};

const Operation kOperations[] = {
    {"Copy", "Copy then Paste", "Copy", "com.zindor.TondraAgent.CopyFiles", false, false},
    {"Move", "Cut then Paste onto another volume", "Cut", "com.zindor.TondraAgent.MoveFiles", true,
     true},
    {"SecureMove", "Cut then Paste Securely", "Cut", "com.zindor.TondraAgent.MoveSecurely", true,
     true},
};

// The items the user selects: two folders of many small files (a few large ones among them),
// a large file and a small one.
const std::vector<std::string> kTopItems = {"Documents", "Photos", "Archive.bin", "Notes.txt"};

// Bytes of the file's own, so that data swapped between files or cut short shows.
std::string fileBytes(size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    unsigned state = seed * 2654435761u + 1;
    for (char& byte : bytes) {
        state = state * 1664525u + 1013904223u;
        byte = char(state >> 24);
    }
    return bytes;
}

void writeBytes(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

// About 310 files, 20 MiB, every entry with times of its own that reading leaves alone.
void makeTree(const fs::path& folder) {
    unsigned seed = 0;
    for (int chapter = 0; chapter < 8; ++chapter)
        for (int page = 0; page < 30; ++page)
            writeBytes(folder / "Documents" / ("Chapter " + std::to_string(chapter)) /
                           ("page-" + std::to_string(page) + ".txt"),
                       fileBytes(1024 + 97 * size_t(page), ++seed));
    for (int photo = 0; photo < 64; ++photo)
        writeBytes(folder / "Photos" / ("IMG_" + std::to_string(photo) + ".jpg"),
                   fileBytes(16384 + 1021 * size_t(photo), ++seed));
    writeBytes(folder / "Photos/Panorama.tif", fileBytes(3 << 20, ++seed));
    writeBytes(folder / "Photos/Film.mov", fileBytes(5 << 20, ++seed));
    writeBytes(folder / "Archive.bin", fileBytes(8 << 20, ++seed));
    writeBytes(folder / "Notes.txt", "Remember the milk\n");
    long long age = 1000;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        SetOldTimes(entry.path().string(), age += 7);
}

// Every file and link of the tree (folders change as they are emptied), by its path from the
// folder that holds the selected items, with what a copy must keep of it.
std::map<std::string, std::string> fileManifest(const fs::path& folder) {
    std::map<std::string, std::string> manifest;
    for (const std::string& item : kTopItems)
        for (const auto& [relative, description] : DescribeTree((folder / item).string())) {
            std::string path = relative == "." ? item : item + "/" + relative;
            if (!fs::is_directory(fs::symlink_status(folder / path)))
                manifest[path] = description;
        }
    return manifest;
}

// The entry's description when it is there.
std::optional<std::string> descriptionOf(const fs::path& path) {
    std::error_code error;
    if (!fs::exists(fs::symlink_status(path, error)))
        return std::nullopt;
    return DescribeTree(path.string()).at(".");
}

// The files of the manifest that are complete neither at their source nor at their
// destination.
std::vector<std::string> lostFiles(const std::map<std::string, std::string>& manifest,
                                   const fs::path& source, const fs::path& destination) {
    std::vector<std::string> lost;
    for (const auto& [path, description] : manifest)
        if (descriptionOf(source / path) != description &&
            descriptionOf(destination / path) != description)
            lost.push_back(path);
    return lost;
}

std::vector<fs::path> partialItems(const fs::path& folder) {
    std::vector<fs::path> items;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().starts_with(kPartialPrefix))
            items.push_back(entry.path());
    return items;
}

size_t filesIn(const fs::path& item) {
    if (!fs::is_directory(fs::symlink_status(item)))
        return 1;
    size_t files = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(item))
        files += entry.is_directory() ? 0 : 1;
    return files;
}

size_t itemsAt(const fs::path& folder) {
    size_t present = 0;
    for (const std::string& item : kTopItems)
        present += fs::exists(fs::symlink_status(folder / item)) ? 1 : 0;
    return present;
}

// Whether the paste has reached its end: every item at the destination, none left at its
// source when it moves, nothing partial beside them.
bool pasteEnded(const Operation& operation, const fs::path& source, const fs::path& destination) {
    return itemsAt(destination) == kTopItems.size() && partialItems(destination).empty() &&
           (!operation.removesSource || itemsAt(source) == 0);
}

// Where in the paste the kill landed, told by what it left.
std::string Landing(const Operation& operation, const fs::path& source,
                    const fs::path& destination) {
    if (!partialItems(destination).empty())
        return "inside an item's copy";
    size_t placed = itemsAt(destination);
    if (placed == 0)
        return "before the first item";
    if (pasteEnded(operation, source, destination))
        return "after the end";
    if (operation.removesSource && placed + itemsAt(source) > kTopItems.size())
        return "while a source was removed";
    return "between two items";
}

// Secure removal goes on in a tool of its own, which outlives a killed agent: waits until no
// such tool works on the folder any more.
bool secureRemovalsEnded(const fs::path& folder) {
    return eventually(
        [&] {
            std::error_code error;
            for (const fs::directory_entry& entry : fs::directory_iterator("/proc", error)) {
                std::ifstream in(entry.path() / "cmdline", std::ios::binary);
                std::string arguments((std::istreambuf_iterator<char>(in)), {});
                std::string program = arguments.substr(0, arguments.find('\0'));
                if (fs::path(program).filename() == "srm" &&
                    arguments.find(folder.string()) != std::string::npos)
                    return false;
            }
            return true;
        },
        std::chrono::seconds(120));
}

class PasteCrashTest : public testing::TestWithParam<Operation> {
  protected:
    void SetUp() override {
        fs::path volumeFolder = mUser.makeFolder("Volume");
        mVolume = std::make_unique<PrivateVolume>(volumeFolder.string(), "512m");
        if (!mVolume->isMounted())
            GTEST_SKIP() << "mounting a volume is not permitted here (it needs CAP_SYS_ADMIN)";
        // The Finder stand-in and every agent start from this thread, so they see the volume.
        ASSERT_EQ(mUser.startFinder(), "");
        mDestinations = GetParam().ontoOtherVolume ? volumeFolder : mUser.makeFolder("Pasted");
        mMarker = mUser.makeFile("Marker.txt", "the next paste\n");
    }

    void TearDown() override { mVolume.reset(); }

    // A fresh tree and an empty destination folder for the run.
    void prepare(int run) {
        mSource = mUser.makeFolder("Run " + std::to_string(run));
        makeTree(mSource);
        mDestination = mDestinations / ("Run " + std::to_string(run));
        fs::create_directories(mDestination);
        mManifest = fileManifest(mSource);
        std::vector<fs::path> items;
        for (const std::string& item : kTopItems)
            items.push_back(mSource / item);
        EndToEndUser::Outcome chosen = mUser.choose(GetParam().clipboardCommand, items);
        ASSERT_EQ(chosen.exitStatus, 0) << chosen.err;
        ASSERT_TRUE(mUser.waitUntilAgentListens()) << mUser.log();
    }

    // Posts the paste and answers how long it took to its end.
    std::chrono::milliseconds pasteUninterrupted() {
        auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE(mUser.post(GetParam().message, mDestination.string()));
        EXPECT_TRUE(eventually([&] { return pasteEnded(GetParam(), mSource, mDestination); },
                               std::chrono::seconds(120)))
            << mUser.log();
        return std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - start);
    }

    // Posts the paste, kills the agent after the delay and waits until it (and any secure
    // removal it started) has ended.
    void pasteAndKill(std::chrono::microseconds delay) {
        std::vector<pid_t> agents = mUser.runningAgents();
        ASSERT_EQ(agents.size(), 1u);
        ASSERT_TRUE(mUser.post(GetParam().message, mDestination.string()));
        std::this_thread::sleep_for(delay);
        ASSERT_EQ(kill(agents.front(), SIGKILL), 0);
        ASSERT_TRUE(eventually([&] { return mUser.runningAgents().empty(); }));
        ASSERT_TRUE(secureRemovalsEnded(mSource));
    }

    // Starts the next agent with a Copy of another item, as the user's next command does.
    void startNextAgent() {
        EndToEndUser::Outcome chosen = mUser.choose("Copy", {mMarker});
        ASSERT_EQ(chosen.exitStatus, 0) << chosen.err;
        ASSERT_TRUE(mUser.waitUntilAgentListens()) << mUser.log();
    }

    fs::path pasteFoldersRecord() const {
        return mUser.home() / "Library/Caches/Tondra/PasteFolders.plist";
    }

    EndToEndUser mUser;
    std::unique_ptr<PrivateVolume> mVolume;
    fs::path mDestinations;
    fs::path mMarker;
    fs::path mSource;
    fs::path mDestination;
    std::map<std::string, std::string> mManifest;
};

TEST_P(PasteCrashTest, NoFileIsLostAndNoPartialItemOutlivesTheNextAgent) {
    const Operation& operation = GetParam();
    prepare(0);
    std::chrono::milliseconds duration = pasteUninterrupted();
    ASSERT_TRUE(lostFiles(mManifest, fs::path("/nonexistent"), mDestination).empty());
    std::cout << operation.label << ": " << mManifest.size() << " files, an uninterrupted paste "
              << duration.count() << " ms\n";

    std::map<std::string, int> landings;
    size_t killsLeavingPartials = 0;
    size_t mostPartialFiles = 0;
    for (int run = 1; run <= kKillsPerOperation; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        prepare(run);
        // Spread over the paste's time, each at the middle of its share.
        auto delay = std::chrono::duration_cast<std::chrono::microseconds>(duration) *
                     (2 * run - 1) / (2 * kKillsPerOperation);
        pasteAndKill(delay);
        if (HasFatalFailure())
            return;

        std::string landing = Landing(operation, mSource, mDestination);
        ++landings[landing];
        EXPECT_EQ(lostFiles(mManifest, mSource, mDestination), std::vector<std::string>())
            << mUser.log();
        std::vector<fs::path> partials = partialItems(mDestination);
        size_t partialFiles = 0;
        for (const fs::path& partial : partials)
            partialFiles += filesIn(partial);
        killsLeavingPartials += partials.empty() ? 0 : 1;
        mostPartialFiles = std::max(mostPartialFiles, partialFiles);

        // Every other run the folder is no longer on the agent's record, so that its next
        // paste there, not its start, has to find what the killed agent left.
        bool byPaste = run % 2 == 0;
        if (byPaste)
            fs::remove(pasteFoldersRecord());
        startNextAgent();
        if (HasFatalFailure())
            return;
        if (byPaste) {
            EXPECT_EQ(partialItems(mDestination).size(), partials.size());
            ASSERT_TRUE(mUser.post("com.zindor.TondraAgent.CopyFiles", mDestination.string()));
            EXPECT_TRUE(eventually([&] { return fs::exists(mDestination / "Marker.txt"); }))
                << mUser.log();
        }
        EXPECT_EQ(partialItems(mDestination), std::vector<fs::path>()) << mUser.log();
        std::cout << operation.label << ", run " << run << ": killed after " << delay.count() / 1000
                  << " ms, " << landing << ", " << partials.size() << " partial items ("
                  << partialFiles << " files)";
        if (!partials.empty())
            std::cout << ", removed by the next agent's " << (byPaste ? "paste" : "start");
        std::cout << "\n";

        std::error_code ignored;
        fs::remove_all(mSource, ignored);
        fs::remove_all(mDestination, ignored);
    }
    std::cout << operation.label << ": " << kKillsPerOperation << " kills, " << killsLeavingPartials
              << " left partial items (at most " << mostPartialFiles
              << " files), all removed; landed:";
    for (const auto& [landing, count] : landings)
        std::cout << " " << landing << " " << count << ";";
    std::cout << "\n";
}

INSTANTIATE_TEST_SUITE_P(Operations, PasteCrashTest, testing::ValuesIn(kOperations),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
