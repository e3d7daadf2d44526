// The bundle that holds the running program: <X>.app when the executable lies in
// <X>.app/Contents/MacOS, otherwise the executable's folder, as on the platform.
#pragma once

#include <QString>

namespace MainBundle {

QString bundlePath();
// Contents/Resources of a bundle; the bundle folder itself for a bare executable.
QString resourcePath();
// A string value of the bundle's Info.plist; empty when absent or unreadable.
QString infoString(const QString& key);

} // namespace MainBundle
