// A Finder window: the items of one folder in a list, with a contextual menu from the loaded
// plug-ins and a field for the selected item's comment. Its folder is where a new item would go
// (the insertion location) and the window's target.
#pragma once

#include "CommentEditor.h"
#include "FolderModel.h"
#include "PlugInHost.h"
#include "WindowContextualClick.h"

#include <QTreeView>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>

class FolderWindow;

// What a window tells the window list.
struct FolderWindowEvents {
    std::function<void(FolderWindow*)> activated;
    std::function<void(FolderWindow*)> closed;
    std::function<void(const std::string& folder)> openFolder;
};

class FolderWindow : public QWidget {
  public:
    // folder is an absolute path without symbolic links; host outlives the window.
    FolderWindow(std::string folder, const PlugInHost& host, FolderWindowEvents events);

    const std::string& folder() const { return mModel.folder(); }

    // Reads the folder again, keeping the selection of the items that are still there.
    void refresh();
    // Reads the folder again once the events already arrived are handled: a paste of many
    // items asks once or twice per item, and all the requests of one turn of the event loop
    // make one listing. After a long listing, later (ListingPace.h).
    void requestRefresh();

    // The selected items' paths, in the list's order.
    std::vector<std::string> selectedPaths() const;
    void selectNames(const std::vector<std::string>& names);

    // The contextual click at a point of the list's viewport, which brings the window in front
    // of the others first. On an item: the selection, which becomes that item alone when it did
    // not hold it. On the background: the window's folder alone, the selection cleared.
    std::unique_ptr<WindowContextualClick> contextualClickAt(QPoint position);

    QTreeView* itemList() const { return mList; }
    CommentEditor* commentEditor() const { return mComments; }

  protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void showContextMenu(QPoint position);
    void selectionChanged();
    void openItem(const QModelIndex& index);

    const PlugInHost& mHost;
    FolderWindowEvents mEvents;
    FolderModel mModel;
    QTreeView* mList;
    CommentEditor* mComments;
    bool mRefreshRequested = false;
    // How long the last listing took, and when it ended.
    std::chrono::milliseconds mLastListing{0};
    std::chrono::steady_clock::time_point mLastListingEnd;
};
