// Runs one copy or move of the file manager from the command line, for the benchmarks:
//     filemanager-tool copy|move SOURCE DESTINATION
// Failures are printed and end the operation; the exit status says whether it succeeded.
#include "Cocoa/NSFileManager.h"

#include <QFile>
#include <QTextStream>

#include <cstring>

namespace {

class PrintingHandler final : public NSFileManagerHandler {
  public:
    BOOL fileManagerShouldProceedAfterError(NSFileManager&,
                                            const NSDictionary& errorInfo) override {
        QTextStream(stderr) << "filemanager-tool: " << errorInfo.value("Path").toString() << ": "
                            << errorInfo.value("Error").toString() << "\n";
        return NO;
    }
    void fileManagerWillProcessPath(NSFileManager&, const NSString&) override {}
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 4 || (strcmp(argv[1], "copy") != 0 && strcmp(argv[1], "move") != 0)) {
        QTextStream(stderr) << "usage: filemanager-tool copy|move SOURCE DESTINATION\n";
        return 2;
    }
    NSString source = QFile::decodeName(argv[2]);
    NSString destination = QFile::decodeName(argv[3]);
    PrintingHandler handler;
    NSFileManager& manager = NSFileManager::defaultManager();
    BOOL done = strcmp(argv[1], "copy") == 0 ? manager.copyPath(source, destination, &handler)
                                             : manager.movePath(source, destination, &handler);
    return done ? 0 : 1;
}
