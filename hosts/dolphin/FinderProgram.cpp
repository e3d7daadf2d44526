/*
 * Takes the path from the environment or, failing that, from a record file, and puts either
 * through the same checks. Each call looks again, so a changed record takes effect without
 * restarting the host.
 */
#include "FinderProgram.h"
#include "TondraLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString recordedFinderPath() {
    QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    QFile record(dataHome + QStringLiteral("/tondra/finder-path"));
    if (!record.open(QIODevice::ReadOnly)) {
        qCWarning(TONDRA_LOG) << "Tondra is not installed for this user:" << record.fileName()
                              << "cannot be read";
        return {};
    }
    // Trimming drops a newline at the end of the record, which would otherwise count as part of
    // the path.
    return QString::fromUtf8(record.readAll()).trimmed();
}

} // namespace

QString finderProgram() {
    QString path = qEnvironmentVariable("TONDRA_FINDER");
    if (path.isEmpty())
        path = recordedFinderPath();
    if (path.isEmpty())
        return {};
    QFileInfo program(path);
    if (!program.isAbsolute() || !program.isFile() || !program.isExecutable()) {
        qCWarning(TONDRA_LOG) << "The Finder stand-in" << path << "is not an executable file";
        return {};
    }
    return path;
}
