// Runs one of the agent's paste operations from the command line, for the benchmarks:
//     paste-tool copy|move FOLDER ITEM...
// The items go on the private clipboard as Copy (copy) or Cut (move) leaves them, then the
// agent's controller pastes them into the folder as it does for the agent's messages. The exit
// status says whether every item arrived.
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

int main(int argc, char** argv) {
    if (argc < 4 || (strcmp(argv[1], "copy") != 0 && strcmp(argv[1], "move") != 0)) {
        QTextStream(stderr) << "usage: paste-tool copy|move FOLDER ITEM...\n";
        return 2;
    }
    bool copying = strcmp(argv[1], "copy") == 0;
    if (!StoreOnClipboard(argv + 3, argc - 3, copying ? kTondraCmdCopy : kTondraCmdCut)) {
        QTextStream(stderr) << "paste-tool: the items could not be put on the clipboard\n";
        return 1;
    }
    NSString folder = QFile::decodeName(argv[2]);
    TondraController controller;
    if (copying)
        controller.copyPasteboardFilesToDirectory(folder);
    else
        controller.movePasteboardFilesToDirectory(folder);
    for (int i = 3; i < argc; ++i) {
        NSString name = lastPathComponent(QFile::decodeName(argv[i]));
        struct stat status;
        if (lstat(QFile::encodeName(stringByAppendingPathComponent(folder, name)).constData(),
                  &status) != 0)
            return 1;
    }
    return 0;
}
