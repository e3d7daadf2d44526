#include "FolderWindow.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>

namespace {

QString windowTitleFor(const std::string& folder) {
    std::string name = std::filesystem::path(folder).filename().string();
    return QString::fromStdString(name.empty() ? folder : name);
}

} // namespace

FolderWindow::FolderWindow(std::string folder, const PlugInHost& host, FolderWindowEvents events)
    : m_host(host), m_events(std::move(events)), m_model(std::move(folder)),
      m_list(new QTreeView(this)), m_comments(new CommentEditor(this)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(windowTitleFor(this->folder()));
    resize(640, 400);

    m_list->setObjectName(QStringLiteral("itemList"));
    m_list->setModel(&m_model);
    m_list->setRootIsDecorated(false);
    // Every row is one line high: a folder of many items is laid out without asking each row.
    m_list->setUniformRowHeights(true);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->header()->setStretchLastSection(true);
    m_list->setColumnWidth(FolderModel::NameColumn, 260);
    m_list->setColumnWidth(FolderModel::KindColumn, 100);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_comments);

    connect(m_list, &QWidget::customContextMenuRequested, this,
            [this](QPoint position) { showContextMenu(position); });
    connect(m_list, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { openItem(index); });
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { selectionChanged(); });
    m_comments->setOnCommentStored([this](const std::string&) { refresh(); });
    refresh();
}

void FolderWindow::refresh() {
    std::vector<std::string> selected;
    for (const std::string& path : selectedPaths())
        selected.push_back(std::filesystem::path(path).filename().string());
    m_model.reload();
    selectNames(selected);
    selectionChanged();
}

void FolderWindow::requestRefresh() {
    if (m_refreshRequested)
        return;
    m_refreshRequested = true;
    // Queued to the window itself: dropped if the window closes first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_refreshRequested = false;
            refresh();
        },
        Qt::QueuedConnection);
}

std::vector<std::string> FolderWindow::selectedPaths() const {
    std::vector<int> rows;
    for (const QModelIndex& index : m_list->selectionModel()->selectedRows())
        rows.push_back(index.row());
    std::ranges::sort(rows);
    std::vector<std::string> paths;
    for (int row : rows)
        paths.push_back(m_model.itemAt(row).path);
    return paths;
}

void FolderWindow::selectNames(const std::vector<std::string>& names) {
    QItemSelection selection;
    for (const std::string& name : names) {
        if (std::optional<int> row = m_model.rowNamed(name))
            selection.select(m_model.index(*row, 0),
                             m_model.index(*row, FolderModel::ColumnCount - 1));
    }
    m_list->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

std::unique_ptr<WindowContextualClick> FolderWindow::contextualClickAt(QPoint position) {
    // The plug-ins ask which folder is in front while they examine the click: a click on a
    // window behind would otherwise make its background one folder among others, offered to be
    // cut. Without a window manager (a bare display) no activation would ever come.
    if (m_events.activated)
        m_events.activated(this);
    QModelIndex clicked = m_list->indexAt(position);
    QItemSelectionModel* selection = m_list->selectionModel();
    if (!clicked.isValid()) {
        selection->clearSelection();
        return WindowContextualClick::begin(m_host, {folder()});
    }
    if (!selection->isRowSelected(clicked.row(), {}))
        selectNames({m_model.itemAt(clicked.row()).name});
    return WindowContextualClick::begin(m_host, selectedPaths());
}

bool FolderWindow::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate && m_events.activated)
        m_events.activated(this);
    return QWidget::event(event);
}

void FolderWindow::closeEvent(QCloseEvent* event) {
    if (m_events.closed)
        m_events.closed(this);
    QWidget::closeEvent(event);
}

void FolderWindow::showContextMenu(QPoint position) {
    std::unique_ptr<WindowContextualClick> click = contextualClickAt(position);
    if (!click)
        return;
    const QAction* picked = click->menu()->exec(m_list->viewport()->mapToGlobal(position));
    click->choose(picked);
}

void FolderWindow::selectionChanged() {
    std::vector<std::string> selected = selectedPaths();
    if (selected.size() != 1) {
        m_comments->showItem(std::nullopt);
        return;
    }
    std::optional<int> row =
        m_model.rowNamed(std::filesystem::path(selected.front()).filename().string());
    m_comments->showItem(selected.front(), row ? m_model.itemAt(*row).comment : std::string());
}

void FolderWindow::openItem(const QModelIndex& index) {
    if (!index.isValid() || !m_model.itemAt(index.row()).isFolder || !m_events.openFolder)
        return;
    m_events.openFolder(m_model.itemAt(index.row()).path);
}
