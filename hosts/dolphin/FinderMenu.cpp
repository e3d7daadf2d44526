#include "FinderMenu.h"
#include "TondraLog.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace {

// finder --window FOLDER [--background] [OPTION...] COMMAND -- [ARGUMENT...] [ITEM...]: the
// names go after "--", so that one starting with a dash stays a name.
QStringList finderArguments(const ClickedItems& click, const QStringList& options,
                            const QString& command, const QStringList& commandArguments) {
    QStringList arguments = {QStringLiteral("--window"), click.windowFolder};
    if (click.background)
        arguments << QStringLiteral("--background");
    // Command arguments come before the items: choosing 5 on /a/-x in folder /a gives --window /a
    // choose -- 5 /a/-x.
    arguments << options << command << QStringLiteral("--") << commandArguments << click.items;
    return arguments;
}

// Calls itself for each submenu and is all or nothing: one bad entry at any depth rejects the
// whole menu.
std::optional<QList<FinderMenuEntry>> parseEntries(const QJsonArray& array) {
    QList<FinderMenuEntry> entries;
    for (const QJsonValue& value : array) {
        QJsonObject object = value.toObject();
        FinderMenuEntry entry;
        entry.title = object.value(QStringLiteral("title")).toString();
        if (entry.title.isEmpty())
            return std::nullopt;
        QJsonValue submenu = object.value(QStringLiteral("submenu"));
        if (submenu.isArray()) {
            std::optional<QList<FinderMenuEntry>> inner = parseEntries(submenu.toArray());
            if (!inner)
                return std::nullopt;
            entry.submenu = *inner;
        } else {
            // toInt gives 0 for a missing or non-numeric id, and 0 is what marks a submenu, so
            // such an entry is refused.
            entry.commandID = object.value(QStringLiteral("id")).toInt();
            if (entry.commandID == 0)
                return std::nullopt;
        }
        entries.append(entry);
    }
    return entries;
}

} // namespace

std::optional<QList<FinderMenuEntry>> parseFinderMenu(const QByteArray& json) {
    QJsonParseError error;
    QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    return parseEntries(document.array());
}

std::optional<QList<FinderMenuEntry>> readFinderMenu(const QString& finder,
                                                     const ClickedItems& click, int timeoutMs) {
    QProcess process;
    process.setProgram(finder);
    process.setArguments(
        finderArguments(click, {QStringLiteral("--json")}, QStringLiteral("menu"), {}));
    process.start(QIODevice::ReadOnly);
    if (!process.waitForFinished(timeoutMs)) {
        // A process that could not be started lands here too, not just one that ran out of time.
        // The error text is read before kill can change it.
        qCWarning(TONDRA_LOG) << "The Finder stand-in gave no menu:" << process.errorString();
        process.kill();
        // kill does not wait, so the process gets up to a second more to end before the QProcess
        // is destroyed.
        process.waitForFinished(1000);
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qCWarning(TONDRA_LOG).noquote()
            << "The Finder stand-in gave no menu:"
            << QString::fromUtf8(process.readAllStandardError()).trimmed();
        return std::nullopt;
    }
    std::optional<QList<FinderMenuEntry>> menu = parseFinderMenu(process.readAllStandardOutput());
    if (!menu)
        qCWarning(TONDRA_LOG) << "The Finder stand-in printed something else than a menu";
    return menu;
}

bool startFinderChoose(const QString& finder, const ClickedItems& click, int commandID) {
    QStringList arguments =
        finderArguments(click, {}, QStringLiteral("choose"), {QString::number(commandID)});
    if (QProcess::startDetached(finder, arguments, QStringLiteral("/")))
        return true;
    qCWarning(TONDRA_LOG) << "The Finder stand-in" << finder << "could not be started";
    return false;
}
