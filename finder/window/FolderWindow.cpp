/*
 * Shows one folder as a list with a comment field below it, and passes clicks on to the plug-ins
 * or to the owner's callbacks. Reloads go through refresh(), which carries the selection over by
 * name and times the listing; requestRefresh() uses that timing to merge and space out reloads.
 * Selection changes end in selectionChanged(), which points the comment field at the single
 * selected item.
 */
#include "FolderWindow.h"
#include "ListingPace.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>

namespace {

QString windowTitleFor(const std::string& folder) {
    // The root folder "/" has no last component, so its whole path becomes the title; "/home/docs"
    // gives "docs".
    std::string name = std::filesystem::path(folder).filename().string();
    return QString::fromStdString(name.empty() ? folder : name);
}

} // namespace

FolderWindow::FolderWindow(std::string folder, const PlugInHost& host, FolderWindowEvents events)
    : mHost(host), mEvents(std::move(events)), mModel(std::move(folder)),
      mList(new QTreeView(this)), mComments(new CommentEditor(this)) {
    // Closing deletes the window, so it must be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(windowTitleFor(this->folder()));
    resize(640, 400);

    mList->setObjectName(QStringLiteral("itemList"));
    mList->setModel(&mModel);
    mList->setRootIsDecorated(false);
    // Every row is one line high: a folder of many items is laid out without asking each row.
    mList->setUniformRowHeights(true);
    mList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    mList->setSelectionBehavior(QAbstractItemView::SelectRows);
    mList->setContextMenuPolicy(Qt::CustomContextMenu);
    mList->header()->setStretchLastSection(true);
    mList->setColumnWidth(FolderModel::NameColumn, 260);
    mList->setColumnWidth(FolderModel::KindColumn, 100);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(mList, 1);
    layout->addWidget(mComments);

    connect(mList, &QWidget::customContextMenuRequested, this,
            [this](QPoint position) { showContextMenu(position); });
    connect(mList, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { openItem(index); });
    // The list gets its selection model from setModel, so this connection has to come after that
    // call.
    connect(mList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { selectionChanged(); });
    mComments->setOnCommentStored([this](const std::string&) { refresh(); });
    refresh();
}

void FolderWindow::refresh() {
    // Names are taken before the reload, which clears the selection and may shift the row numbers.
    std::vector<std::string> selected;
    for (const std::string& path : selectedPaths())
        selected.push_back(std::filesystem::path(path).filename().string());
    auto start = std::chrono::steady_clock::now();
    mModel.reload();
    mLastListingEnd = std::chrono::steady_clock::now();
    mLastListing = std::chrono::duration_cast<std::chrono::milliseconds>(mLastListingEnd - start);
    selectNames(selected);
    // A model reset clears the selection without a signal. If no selected name survives,
    // selectNames changes nothing and signals nothing either, and the comment field would keep
    // showing the vanished item without this call.
    selectionChanged();
}

void FolderWindow::requestRefresh() {
    // One pending reload answers the requests made before it runs: ten in a burst cost one
    // listing.
    if (mRefreshRequested)
        return;
    mRefreshRequested = true;
    auto sinceLastListing = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - mLastListingEnd);
    std::chrono::milliseconds delay =
        listingDelay(mLastListing, static_cast<size_t>(mModel.rowCount()), sinceLastListing);
    auto answer = [this] {
        // Cleared before the listing starts, so that a later request schedules a reload of its
        // own.
        mRefreshRequested = false;
        refresh();
    };
    // Queued to the window itself: dropped if the window closes first.
    if (delay.count() == 0)
        QMetaObject::invokeMethod(this, answer, Qt::QueuedConnection);
    else
        QTimer::singleShot(delay, this, answer);
}

std::vector<std::string> FolderWindow::selectedPaths() const {
    std::vector<int> rows;
    for (const QModelIndex& index : mList->selectionModel()->selectedRows())
        rows.push_back(index.row());
    // Qt does not promise selected rows in any order; sorting hands the paths on as the list shows
    // them.
    std::ranges::sort(rows);
    std::vector<std::string> paths;
    for (int row : rows)
        paths.push_back(mModel.itemAt(row).path);
    return paths;
}

void FolderWindow::selectNames(const std::vector<std::string>& names) {
    QItemSelection selection;
    for (const std::string& name : names) {
        // Names no longer listed are skipped. The range spans columns 0 to 2 because
        // selectedRows() reports only rows selected in full.
        if (std::optional<int> row = mModel.rowNamed(name))
            selection.select(mModel.index(*row, 0),
                             mModel.index(*row, FolderModel::ColumnCount - 1));
    }
    mList->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

std::unique_ptr<WindowContextualClick> FolderWindow::contextualClickAt(QPoint position) {
    // The plug-ins ask which folder is in front while they examine the click: a click on a
    // window behind would otherwise make its background one folder among others, offered to be
    // cut. Without a window manager (a bare display) no activation would ever come.
    if (mEvents.activated)
        mEvents.activated(this);
    QModelIndex clicked = mList->indexAt(position);
    QItemSelectionModel* selection = mList->selectionModel();
    // A click on empty space stands for the folder itself.
    if (!clicked.isValid()) {
        selection->clearSelection();
        return WindowContextualClick::begin(mHost, {folder()});
    }
    // With "a" and "b" selected, a click on "a" keeps both, while a click on "c" selects "c"
    // alone.
    if (!selection->isRowSelected(clicked.row(), {}))
        selectNames({mModel.itemAt(clicked.row()).name});
    return WindowContextualClick::begin(mHost, selectedPaths());
}

bool FolderWindow::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate && mEvents.activated)
        mEvents.activated(this);
    return QWidget::event(event);
}

void FolderWindow::closeEvent(QCloseEvent* event) {
    // The owner hears of the closing while the window still exists and can drop its pointer before
    // the deletion.
    if (mEvents.closed)
        mEvents.closed(this);
    QWidget::closeEvent(event);
}

void FolderWindow::showContextMenu(QPoint position) {
    std::unique_ptr<WindowContextualClick> click = contextualClickAt(position);
    if (!click)
        return;
    // The menu runs its own event loop, so a pending refresh may replace the rows while it is
    // open; no row or index is used afterwards. A dismissed menu yields null, which goes to
    // choose() as well.
    const QAction* picked = click->menu()->exec(mList->viewport()->mapToGlobal(position));
    click->choose(picked);
}

void FolderWindow::selectionChanged() {
    std::vector<std::string> selected = selectedPaths();
    if (selected.size() != 1) {
        mComments->showItem(std::nullopt);
        return;
    }
    std::optional<int> row =
        mModel.rowNamed(std::filesystem::path(selected.front()).filename().string());
    mComments->showItem(selected.front(), row ? mModel.itemAt(*row).comment : std::string());
}

void FolderWindow::openItem(const QModelIndex& index) {
    // Links to folders count as folders and open too; a double click on any other item does
    // nothing.
    if (!index.isValid() || !mModel.itemAt(index.row()).isFolder || !mEvents.openFolder)
        return;
    mEvents.openFolder(mModel.itemAt(index.row()).path);
}
