/*
 * Works out which bundle the running executable lies in from its path, and reads strings from that
 * bundle's Info.plist. The path is resolved afresh on each call, nothing is cached. Without an
 * enclosing bundle both paths fall back to the executable's folder, and infoString gives an empty
 * string.
 */
#include "MainBundle.h"

#include "CoreFoundation/CFCppSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

QString executablePath() {
    QString path = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    return path.isEmpty() ? QCoreApplication::applicationFilePath() : path;
}

// The folder of the .app (or other bundle) around Contents/MacOS, if the executable is in one.
QString enclosingBundle() {
    // For /opt/X.app/Contents/MacOS/X the folder starts at MacOS, one step up has to be Contents,
    // and the next gives /opt/X.app. cdUp moves the folder itself, so the order of these tests
    // matters.
    QDir folder = QFileInfo(executablePath()).dir();
    if (folder.dirName() != u"MacOS" || !folder.cdUp() || folder.dirName() != u"Contents" ||
        !folder.cdUp())
        return {};
    return folder.absolutePath();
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
    CFRef<CFDictionaryRef> info(CFBundleCopyInfoDictionaryForPath(bundle.toStdString()));
    CFRef<CFStringRef> name(CFStringCreateWithStdString(key.toStdString()));
    return QString::fromStdString(CFDictionaryGetStdString(info.get(), name.get()).value_or(""));
}
