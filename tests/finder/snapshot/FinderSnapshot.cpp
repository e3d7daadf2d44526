// Pictures of a Finder window with its contextual menu open, for the docs: run on a real display
// (Xvfb), from a bundle with the Finder's identity so that the plug-ins ask it, in process, what
// they would ask the Finder.
//
//   FinderSnapshot OUTPUT.png FOLDER [ITEM...]
//
// The items are selected and the first is right-clicked; without items the window's background
// is. A submenu at the top of the menu is opened too.
#include "FinderWindows.h"
#include "FrontWindow.h"
#include "PlugInFolders.h"
#include "ScriptingHandlers.h"

#include "AE/AETransport.h"

#include <QApplication>
#include <QMenu>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>

namespace {

QPoint clickPoint(const FolderWindow* window, const std::string& item) {
    QTreeView* list = window->itemList();
    if (item.empty())
        return {40, list->viewport()->height() - 30};
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        QModelIndex index = list->model()->index(row, 0);
        if (index.data().toString().toStdString() == item)
            return list->visualRect(index).center();
    }
    return {40, list->viewport()->height() - 30};
}

void openFirstSubmenu(QMenu* menu) {
    for (QAction* action : menu->actions()) {
        if (!action->menu())
            continue;
        menu->setActiveAction(action);
        QRect place = menu->actionGeometry(action);
        action->menu()->popup(menu->mapToGlobal(place.topRight()));
        return;
    }
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc < 3) {
        std::fputs("usage: FinderSnapshot OUTPUT.png FOLDER [ITEM...]\n", stderr);
        return 2;
    }
    std::string output = argv[1];
    std::optional<std::string> folder = existingFolder(argv[2]);
    std::vector<std::string> items(argv + 3, argv + argc);
    if (!folder)
        return 1;

    PlugInHost host = PlugInHost::loadFrom(plugInFoldersFor(CommandLine{}));
    auto windows = std::make_unique<FinderWindows>(host, *folder);
    installScriptingHandlers(windows->front());
    QSocketNotifier events(AEGetTransportFileDescriptor(), QSocketNotifier::Read);
    QObject::connect(&events, &QSocketNotifier::activated, [] { AEProcessPendingEvents(); });

    FolderWindow* window = windows->open(*folder);
    window->move(40, 40);
    window->resize(640, 380);
    window->selectNames(items);

    std::unique_ptr<WindowContextualClick> click;
    QTimer::singleShot(500, [&] {
        QPoint point = clickPoint(window, items.empty() ? std::string() : items.front());
        click = window->contextualClickAt(point);
        if (!click)
            return QApplication::exit(1);
        click->menu()->popup(window->itemList()->viewport()->mapToGlobal(point));
        QTimer::singleShot(300, [&] { openFirstSubmenu(click->menu()); });
    });
    QTimer::singleShot(1500, [&] {
        QPixmap picture = QGuiApplication::primaryScreen()->grabWindow(0, 0, 0, 760, 500);
        QApplication::exit(picture.save(QString::fromStdString(output), "PNG") ? 0 : 1);
    });
    int status = application.exec();
    click.reset();
    removeScriptingHandlers();
    windows.reset();
    return status;
}
