/*
 * Takes paths apart and joins them as text, and finds home directories. Most functions first drop
 * trailing slashes, so "/a/b/" and "/a/b" give the same parts, while a lone "/" stays the root.
 * Disk contents are not consulted; home lookups use the environment and the user database.
 */
#include "Cocoa/NSPathUtilities.h"

#include <pwd.h>
#include <unistd.h>

#include <optional>
#include <vector>

namespace {

NSString withoutTrailingSlashes(NSString path) {
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

NSString withSingleSlashes(const NSString& path) {
    NSString out;
    out.reserve(path.size());
    for (QChar c : path) {
        if (c == u'/' && out.endsWith(u'/'))
            continue;
        out += c;
    }
    return out;
}

std::optional<NSString> homeOfUser(const NSString& user) {
    // sysconf gives -1 when there is no fixed limit, hence the fallback size.
    long bufferSize = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(bufferSize > 0 ? bufferSize : 16384);
    passwd entry{};
    passwd* found = nullptr;
    QByteArray name = user.toUtf8();
    int error = user.isEmpty()
                    ? getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found)
                    : getpwnam_r(name.constData(), &entry, buffer.data(), buffer.size(), &found);
    // An unknown user is no error to these calls: they return 0 and leave found null.
    if (error != 0 || !found || !found->pw_dir)
        return std::nullopt;
    // pw_dir points into buffer, so the text is copied before the buffer goes.
    return QString::fromUtf8(found->pw_dir);
}

} // namespace

// HOME wins over the user database; if both fail the answer is "/".
NSString NSHomeDirectory() {
    NSString home = qEnvironmentVariable("HOME");
    if (!home.isEmpty())
        return withoutTrailingSlashes(home);
    return withoutTrailingSlashes(homeOfUser({}).value_or(QStringLiteral("/")));
}

NSString lastPathComponent(const NSString& path) {
    NSString trimmed = withoutTrailingSlashes(path);
    if (trimmed == u"/")
        return trimmed;
    // Without a slash lastIndexOf gives -1, so mid starts at 0 and returns the whole name.
    return trimmed.mid(trimmed.lastIndexOf(u'/') + 1);
}

NSString stringByAppendingPathComponent(const NSString& path, const NSString& component) {
    // Joining with a slash here would turn a relative component into an absolute path.
    if (path.isEmpty())
        return withoutTrailingSlashes(withSingleSlashes(component));
    return withoutTrailingSlashes(withSingleSlashes(path + u'/' + component));
}

// "/a/b" gives "/a", "/a" gives "/", and "a" gives an empty string. In "/a//b" the cut leaves
// "/a/", so slashes are trimmed again.
NSString stringByDeletingLastPathComponent(const NSString& path) {
    NSString trimmed = withoutTrailingSlashes(path);
    if (trimmed == u"/")
        return trimmed;
    qsizetype slash = trimmed.lastIndexOf(u'/');
    if (slash < 0)
        return {};
    if (slash == 0)
        return QStringLiteral("/");
    return withoutTrailingSlashes(trimmed.left(slash));
}

NSString pathExtension(const NSString& path) {
    NSString name = lastPathComponent(path);
    qsizetype dot = name.lastIndexOf(u'.');
    // A leading dot marks a hidden name, not an extension, and a final dot has nothing after it:
    // ".profile" and "a." both give empty.
    if (dot <= 0 || dot == name.size() - 1)
        return {};
    return name.mid(dot + 1);
}

NSString stringByDeletingPathExtension(const NSString& path) {
    NSString trimmed = withoutTrailingSlashes(path);
    NSString extension = pathExtension(trimmed);
    if (extension.isEmpty())
        return trimmed;
    // The extra 1 is the dot: "a.tar.gz" has 8 characters, less 2 and 1 leaves "a.tar".
    return trimmed.left(trimmed.size() - extension.size() - 1);
}

NSString stringByExpandingTildeInPath(const NSString& path) {
    if (!path.startsWith(u'~'))
        return path;
    qsizetype slash = path.indexOf(u'/');
    // For "~user/x" the slash is at 5, so 4 characters from index 1 give "user"; without a slash,
    // -1 takes everything to the end.
    NSString user = path.mid(1, slash < 0 ? -1 : slash - 1);
    std::optional<NSString> home = user.isEmpty() ? NSHomeDirectory() : homeOfUser(user);
    // An unknown user leaves the path as it was, tilde included.
    if (!home)
        return path;
    NSString rest = slash < 0 ? NSString() : path.mid(slash);
    return withoutTrailingSlashes(withSingleSlashes(*home + rest));
}

QStringList pathComponents(const NSString& path) {
    QStringList components;
    if (path.startsWith(u'/'))
        components.append(QStringLiteral("/"));
    QStringList names = path.split(u'/', Qt::SkipEmptyParts);
    components.append(names);
    // A trailing slash counts as a component: "/a/b/" gives "/", "a", "b", "/". The root alone has
    // no names and so yields one "/".
    if (!names.isEmpty() && path.endsWith(u'/'))
        components.append(QStringLiteral("/"));
    return components;
}

QByteArray fileSystemRepresentation(const NSString& path) {
    return path.toUtf8();
}
