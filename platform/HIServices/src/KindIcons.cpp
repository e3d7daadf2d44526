/*
 * Turns a path and its kind into a new icon reference. Volumes have one fixed icon, folders are
 * split further into plain folders, bundles and applications, and files into executables and
 * documents, whose icon is sought in the theme by MIME type.
 */
#include "KindIcons.h"
#include "BundleIcon.h"
#include "IconTheme.h"
#include "SystemIcons.h"

#include <QMimeDatabase>
#include <QString>

#include <sys/stat.h>

namespace {

bool isExecutableFile(const std::string& path) {
    struct stat info {};
    // One execute bit of the three is enough, and stat follows links, so a link to a program
    // counts as one.
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           (info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0;
}

IconRef documentIconRef(const std::string& path) {
    QMimeDatabase database;
    // MatchExtension goes by the file name alone, so the contents are not read.
    QMimeType type =
        database.mimeTypeForFile(QString::fromStdString(path), QMimeDatabase::MatchExtension);
    std::vector<std::string> names;
    // The names run from specific to general, since the theme search stops at the first it finds.
    // An unrecognised file has the default type and goes straight to the two fixed names.
    if (type.isValid() && !type.isDefault()) {
        names.push_back(type.iconName().toStdString());
        names.push_back(type.genericIconName().toStdString());
    }
    names.push_back("application-x-generic");
    names.push_back("text-x-generic");
    return NewIconRef(ThemeIconImages(names));
}

IconRef folderIconRef(const std::string& path) {
    if (!IsBundle(path) && !IsApplicationBundle(path))
        return NewSystemIconRef(kGenericFolderIcon);
    if (!IsApplicationBundle(path))
        return NewIconRef(ThemeIconImages({"package-x-generic"}));
    if (IconRef own = NewBundleIconRef(path))
        return own;
    return NewSystemIconRef(kGenericApplicationIcon);
}

} // namespace

IconRef NewKindIconRef(const std::string& path, ItemKind kind) {
    switch (kind) {
    case ItemKind::Volume:
        return NewSystemIconRef(kGenericHardDiskIcon);
    case ItemKind::Folder:
        return folderIconRef(path);
    case ItemKind::File:
        if (isExecutableFile(path))
            return NewSystemIconRef(kGenericApplicationIcon);
        return documentIconRef(path);
    }
    return nullptr;
}
