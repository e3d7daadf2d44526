#include "SecureDelete.h"

#include "Cocoa/NSPipe.h"
#include "Cocoa/NSTask.h"

#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace SecureDelete {

namespace {

const NSString kLocator = QStringLiteral("/usr/bin/which");
const NSString kToolName = QStringLiteral("srm");
// For the installed tool (secure-delete's srm): recursive, and its middle overwrite level,
// two passes (0xff, then random data). It never prompts. Its "-f" would mean fast and
// insecure, and its "-m" does not exist. "--" keeps a path that starts with a dash a path.
const QStringList kToolOptions = {QStringLiteral("-r"), QStringLiteral("-l"), QStringLiteral("--")};

// The tool's path: the first line the locator prints, when it is an absolute path.
std::optional<NSString> locateTool() {
    auto locator = std::make_unique<NSTask>();
    auto output = NSPipe::pipe();
    if (!output)
        return std::nullopt;
    locator->setLaunchPath(kLocator);
    locator->setArguments({kToolName});
    locator->setStandardOutput(output);
    if (!locator->launch())
        return std::nullopt;
    QByteArray printed = output->fileHandleForReading()->readDataToEndOfFile();
    if (printed.isEmpty())
        return std::nullopt;
    NSString firstLine = QString::fromUtf8(printed).split(QLatin1Char('\n')).first();
    if (!firstLine.startsWith(QLatin1Char('/')))
        return std::nullopt;
    return firstLine;
}

constexpr useconds_t kWatchInterval = 20000;

// NO when keepGoing stopped the tool.
BOOL runTool(const NSString& tool, const NSString& path, const KeepGoing& keepGoing) {
    auto task = NSTask::launchedTaskWithLaunchPath(tool, kToolOptions + QStringList{path});
    if (!task)
        return YES;
    while (keepGoing && task->isRunning()) {
        if (!keepGoing()) {
            task->terminate();
            task->waitUntilExit();
            return NO;
        }
        usleep(kWatchInterval);
    }
    task->waitUntilExit();
    return YES;
}

bool linkStatus(const QByteArray& path, struct stat& status) {
    return lstat(path.constData(), &status) == 0;
}

// The path without trailing slashes: with one, the system would resolve a final link and the
// tool would erase what it points to.
NSString itemPath(NSString path) {
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

NSString sidecarPath(const NSString& item) {
    qsizetype slash = item.lastIndexOf(QLatin1Char('/'));
    return item.left(slash + 1) + QStringLiteral("._") + item.mid(slash + 1);
}

} // namespace

BOOL securelyRemoveFileAtPath(NSFileManager&, const NSString& path, NSFileManagerHandler*,
                              const KeepGoing& keepGoing) {
    std::optional<NSString> tool = locateTool();
    if (!tool)
        return YES;
    NSString item = itemPath(path);
    QByteArray itemName = QFile::encodeName(item);
    struct stat status;
    // A link holds nothing to overwrite; it goes itself, and what it points to stays.
    if (linkStatus(itemName, status) && S_ISLNK(status.st_mode))
        (void)unlink(itemName.constData());
    else if (!runTool(*tool, item, keepGoing))
        return NO;
    // The sidecar holds the item's resource fork: it is erased too, once its item is gone.
    NSString sidecar = sidecarPath(item);
    QByteArray sidecarName = QFile::encodeName(sidecar);
    if (!linkStatus(itemName, status) && linkStatus(sidecarName, status) && S_ISREG(status.st_mode))
        (void)runTool(*tool, sidecar, {});
    return YES;
}

} // namespace SecureDelete
