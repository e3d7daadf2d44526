/*
 * Keeps one folder's listing in memory and serves it to a Qt view as a table of name, kind and
 * comment. A reload replaces the rows wholesale through listFolder and the other methods only read
 * them, so row numbers and item references taken before a reload must not be used after it.
 * Looking up a name relies on the rows staying in the order listFolder sorted them.
 */
#include "FolderModel.h"

#include <QApplication>
#include <QIcon>
#include <QStyle>

#include <algorithm>

FolderModel::FolderModel(std::string folder)
    : mFolder(std::move(folder)),
      mFolderIcon(QApplication::style()->standardIcon(QStyle::SP_DirIcon)),
      mFileIcon(QApplication::style()->standardIcon(QStyle::SP_FileIcon)) {}

OSErr FolderModel::reload() {
    // listFolder empties and refills mItems in place, so the whole call sits inside the reset, on
    // failure too.
    beginResetModel();
    OSErr status = listFolder(mFolder, &mItems);
    endResetModel();
    return status;
}

std::optional<int> FolderModel::rowNamed(const std::string& name) const {
    // The rows are in listing order: a selection of many names is kept without a pass over
    // every row for each.
    auto found = std::ranges::lower_bound(mItems, name, isListedBefore, &FolderItem::name);
    // The search yields the first name not ordered before the wanted one, which may be another:
    // with rows "a" and "c", "b" lands on "c" and is turned down.
    if (found == mItems.end() || found->name != name)
        return std::nullopt;
    return static_cast<int>(found - mItems.begin());
}

int FolderModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(mItems.size());
}

int FolderModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant FolderModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const FolderItem& item = itemAt(index.row());
    if (role == Qt::DecorationRole && index.column() == NameColumn)
        return item.isFolder ? mFolderIcon : mFileIcon;
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    switch (index.column()) {
    case NameColumn:
        return QString::fromStdString(item.name);
    case KindColumn:
        if (item.isFolder)
            return QStringLiteral("Folder");
        return item.isAlias ? QStringLiteral("Alias") : QStringLiteral("Document");
    case CommentColumn:
        return QString::fromStdString(item.comment);
    }
    return {};
}

QVariant FolderModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case NameColumn:
        return QStringLiteral("Name");
    case KindColumn:
        return QStringLiteral("Kind");
    case CommentColumn:
        return QStringLiteral("Comments");
    }
    return {};
}
