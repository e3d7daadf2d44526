// Runs one of the agent's paste operations from the command line, for the benchmarks:
//     paste-tool copy|move FOLDER ITEM...
//     paste-tool put copy|move ITEM...
//     paste-tool paste copy|move FOLDER
// The items go on the private clipboard as Copy (copy) or Cut (move) leaves them, then the
// agent's controller pastes them into the folder as it does for the agent's messages. The exit
// status says whether every item arrived. `put` only fills the clipboard and `paste` only pastes
// what it holds, so that a paste can be timed without the Copy before it.
#include "TondraClipboard.h"
#include "TondraCommands.h"
#include "TondraController.h"

#include "AE/AEDataModel.h"
#include "CarbonCore/Files.h"
#include "CarbonCore/MacErrors.h"
#include "Cocoa/NSPathUtilities.h"

#include <QFile>
#include <QTextStream>

#include <cstring>
#include <optional>
#include <sys/stat.h>

namespace {

bool StoreOnClipboard(char** items, int count, SInt32 command) {
    AEDescList list;
    AEInitializeDesc(&list);
    if (AECreateList(nullptr, 0, false, &list) != noErr)
        return false;
    bool stored = true;
    // As the Finder refers to what was clicked: a symbolic link is the link.
    for (int i = 0; i < count && stored; ++i) {
        FSRef ref;
        stored = FSPathMakeRefWithOptions(reinterpret_cast<const UInt8*>(items[i]),
                                          kFSPathMakeRefDoNotFollowLeafSymlink, &ref,
                                          nullptr) == noErr &&
                 AEPutPtr(&list, 0, typeFSRef, &ref, sizeof ref) == noErr;
    }
    if (stored)
        Context_StoreInPasteboard(&list, command);
    AEDisposeDesc(&list);
    return stored;
}

} // namespace

namespace {

int usage() {
    QTextStream(stderr) << "usage: paste-tool copy|move FOLDER ITEM...\n"
                           "       paste-tool put copy|move ITEM...\n"
                           "       paste-tool paste copy|move FOLDER\n";
    return 2;
}

// "copy" or "move" as the command of Copy or Cut; nothing for any other word.
std::optional<bool> copyingOf(const char* operation) {
    if (strcmp(operation, "copy") == 0)
        return true;
    if (strcmp(operation, "move") == 0)
        return false;
    return std::nullopt;
}

bool put(bool copying, char** items, int count) {
    if (StoreOnClipboard(items, count, copying ? kTondraCmdCopy : kTondraCmdCut))
        return true;
    QTextStream(stderr) << "paste-tool: the items could not be put on the clipboard\n";
    return false;
}

void paste(bool copying, const NSString& folder) {
    TondraController controller;
    if (copying)
        controller.copyPasteboardFilesToDirectory(folder);
    else
        controller.movePasteboardFilesToDirectory(folder);
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && strcmp(argv[1], "paste") == 0) {
        std::optional<bool> copying = copyingOf(argv[2]);
        if (!copying)
            return usage();
        paste(*copying, QFile::decodeName(argv[3]));
        return 0;
    }
    if (argc >= 4 && strcmp(argv[1], "put") == 0) {
        std::optional<bool> copying = copyingOf(argv[2]);
        if (!copying)
            return usage();
        return put(*copying, argv + 3, argc - 3) ? 0 : 1;
    }
    std::optional<bool> copying = argc >= 4 ? copyingOf(argv[1]) : std::nullopt;
    if (!copying)
        return usage();
    if (!put(*copying, argv + 3, argc - 3))
        return 1;
    NSString folder = QFile::decodeName(argv[2]);
    paste(*copying, folder);
    for (int i = 3; i < argc; ++i) {
        NSString name = lastPathComponent(QFile::decodeName(argv[i]));
        struct stat status;
        if (lstat(QFile::encodeName(stringByAppendingPathComponent(folder, name)).constData(),
                  &status) != 0)
            return 1;
    }
    return 0;
}
