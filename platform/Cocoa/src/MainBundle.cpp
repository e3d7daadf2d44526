#include "MainBundle.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

namespace {

QString executablePath() {
    QString path = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    return path.isEmpty() ? QCoreApplication::applicationFilePath() : path;
}

// The folder of the .app (or other bundle) around Contents/MacOS, if the executable is in one.
QString enclosingBundle() {
    QDir folder = QFileInfo(executablePath()).dir();
    if (folder.dirName() != u"MacOS" || !folder.cdUp() || folder.dirName() != u"Contents" ||
        !folder.cdUp())
        return {};
    return folder.absolutePath();
}

// The string under the key in the top-level dictionary of an XML property list.
QString stringForKey(QFile& file, const QString& wanted) {
    QXmlStreamReader xml(&file);
    int depth = 0;
    bool keyMatched = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement()) {
            --depth;
            continue;
        }
        if (!xml.isStartElement())
            continue;
        ++depth;
        // plist (1) > dict (2) > key or value (3)
        if (depth != 3) {
            keyMatched = false;
            continue;
        }
        if (xml.name() == u"key") {
            keyMatched = xml.readElementText() == wanted;
            --depth;
            continue;
        }
        if (keyMatched)
            return xml.name() == u"string" ? xml.readElementText() : QString();
    }
    return {};
}

} // namespace

QString MainBundle::bundlePath() {
    QString bundle = enclosingBundle();
    return bundle.isEmpty() ? QFileInfo(executablePath()).absolutePath() : bundle;
}

QString MainBundle::resourcePath() {
    QString bundle = enclosingBundle();
    return bundle.isEmpty() ? bundlePath() : bundle + QStringLiteral("/Contents/Resources");
}

QString MainBundle::infoString(const QString& key) {
    QString bundle = enclosingBundle();
    if (bundle.isEmpty())
        return {};
    QFile file(bundle + QStringLiteral("/Contents/Info.plist"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return stringForKey(file, key);
}
