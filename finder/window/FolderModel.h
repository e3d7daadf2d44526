// The items of one folder as the rows of a window's list: name, kind and comment.
#pragma once

#include "FolderListing.h"

#include <QAbstractTableModel>
#include <QIcon>

#include <optional>

class FolderModel : public QAbstractTableModel {
  public:
    enum Column { NameColumn, KindColumn, CommentColumn, ColumnCount };

    explicit FolderModel(std::string folder);

    const std::string& folder() const { return mFolder; }

    // Reads the folder again. When it cannot be read the list is empty and the status says why.
    OSErr reload();

    const FolderItem& itemAt(int row) const { return mItems.at(static_cast<size_t>(row)); }
    std::optional<int> rowNamed(const std::string& name) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    std::string mFolder;
    std::vector<FolderItem> mItems;
    // Taken from the style once: a fresh icon for every row drawn would be decoded again each
    // time.
    QIcon mFolderIcon;
    QIcon mFileIcon;
};
