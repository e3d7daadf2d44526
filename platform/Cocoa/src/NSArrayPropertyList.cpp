/*
 * Reads and writes arrays as property list files, with Core Foundation handling the format and
 * PropertyListBridge converting to and from QVariant. Reading gives nothing if the file can't be
 * read, does not parse or has a root other than an array. Writing checks the attributes and builds
 * all the bytes before it touches the file, so a failure in those steps leaves an existing file as
 * it was.
 */
#include "Cocoa/NSArray.h"

#include "PosixPermissionsAttribute.h"
#include "PropertyListBridge.h"
#include "WholeFileWrite.h"

#include "CoreFoundation/CFArray.h"

#include <QFile>

std::optional<QVariantList> arrayWithContentsOfFile(const NSString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    // readAll returns whatever it got before an error, so the file's error state is what tells a
    // partial read from a whole one.
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    CFRef<CFDataRef> data(
        CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(bytes.constData()), bytes.size()));
    CFRef<CFPropertyListRef> root(CFPropertyListCreateWithData(
        nullptr, data.get(), kCFPropertyListImmutable, nullptr, nullptr));
    if (!root || CFGetTypeID(root.get()) != CFArrayGetTypeID())
        return std::nullopt;
    return VariantFromPropertyList(root.get()).toList();
}

BOOL writeToFile(const QVariantList& array, const NSString& path, BOOL atomically) {
    return writeToFile(array, path, atomically, {});
}

BOOL writeToFile(const QVariantList& array, const NSString& path, BOOL atomically,
                 const NSDictionary& attributes) {
    std::optional<mode_t> permissions;
    if (!PosixPermissionsAttribute(attributes, permissions))
        return NO;
    CFRef<CFPropertyListRef> root = PropertyListFromVariant(array);
    if (!root)
        return NO;
    CFRef<CFDataRef> data(
        CFPropertyListCreateData(nullptr, root.get(), kCFPropertyListXMLFormat_v1_0, 0, nullptr));
    if (!data)
        return NO;
    QByteArray bytes(reinterpret_cast<const char*>(CFDataGetBytePtr(data.get())),
                     CFDataGetLength(data.get()));
    return atomically ? WholeFileWrite::writeAtomically(path, bytes, permissions)
                      : WholeFileWrite::writeInPlace(path, bytes, permissions);
}
