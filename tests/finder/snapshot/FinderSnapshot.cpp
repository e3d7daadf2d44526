// Pictures of a Finder window with its contextual menu open, for the docs: run on a real display
// (Xvfb), from a bundle with the Finder's identity so that the plug-ins ask it, in process, what
// they would ask the Finder, and the agent's refresh requests reach it.
//
//   FinderSnapshot [--pick TITLE [--after AFTER.png]] OUTPUT.png FOLDER [ITEM...]
//
// The items are selected and the first is right-clicked; without items the window's background
// is. A submenu at the top of the menu is opened too. With --pick, the command of that title is
// highlighted in the picture and then picked as a person would; the window then stays on screen
// (for the agent's dialogs to show over it) until SIGTERM, or with --after until the agent's
// refresh request for the window's folder has come, when AFTER.png shows the window again.
#include "FinderWindows.h"
#include "FrontWindow.h"
#include "PlugInFolders.h"
#include "RefreshRequests.h"
#include "ScriptingHandlers.h"

#include "AE/AETransport.h"

#include <QApplication>
#include <QMenu>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

struct Options {
    std::string pick;
    std::string after;
    std::string output;
    std::string folder;
    std::vector<std::string> items;
};

std::optional<Options> parseOptions(int argc, char** argv) {
    Options options;
    int next = 1;
    for (; next + 1 < argc && std::strncmp(argv[next], "--", 2) == 0; next += 2) {
        if (std::strcmp(argv[next], "--pick") == 0)
            options.pick = argv[next + 1];
        else if (std::strcmp(argv[next], "--after") == 0)
            options.after = argv[next + 1];
        else
            return std::nullopt;
    }
    if (argc - next < 2 || (!options.after.empty() && options.pick.empty()))
        return std::nullopt;
    options.output = argv[next];
    options.folder = argv[next + 1];
    options.items.assign(argv + next + 2, argv + argc);
    return options;
}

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

// The action of that title, in the menu or one of its submenus, highlighted as under the pointer.
QAction* highlight(QMenu* menu, const QString& title) {
    for (QAction* action : menu->actions()) {
        if (action->menu()) {
            if (QAction* found = highlight(action->menu(), title))
                return found;
        } else if (action->text() == title) {
            menu->setActiveAction(action);
            return action;
        }
    }
    return nullptr;
}

// Whether a refresh request for path shows the folder afresh: the folder itself or an item in it.
bool concerns(const std::string& path, const std::string& folder) {
    std::filesystem::path changed = std::filesystem::path(path).lexically_normal();
    if (!changed.has_filename())
        changed = changed.parent_path();
    return changed == folder || changed.parent_path() == folder;
}

bool savePicture(const std::string& path) {
    QPixmap picture = QGuiApplication::primaryScreen()->grabWindow(0, 0, 0, 760, 500);
    return picture.save(QString::fromStdString(path), "PNG");
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    std::optional<Options> options = parseOptions(argc, argv);
    if (!options) {
        std::fputs("usage: FinderSnapshot [--pick TITLE [--after AFTER.png]] OUTPUT.png FOLDER "
                   "[ITEM...]\n",
                   stderr);
        return 2;
    }
    std::optional<std::string> folder = existingFolder(options->folder);
    if (!folder)
        return 1;

    PlugInHost host = PlugInHost::loadFrom(plugInFoldersFor(CommandLine{}));
    auto windows = std::make_unique<FinderWindows>(host, *folder);
    installScriptingHandlers(windows->front());
    bool picked = false;
    const RefreshListener refresh = [&](const std::string& path) {
        windows->refresh(path);
        if (!picked || options->after.empty() || !concerns(path, *folder))
            return;
        QTimer::singleShot(500, [&] { QApplication::exit(savePicture(options->after) ? 0 : 1); });
    };
    installRefreshHandler(&refresh);
    QSocketNotifier events(AEGetTransportFileDescriptor(), QSocketNotifier::Read);
    QObject::connect(&events, &QSocketNotifier::activated, [] { AEProcessPendingEvents(); });

    FolderWindow* window = windows->open(*folder);
    window->move(40, 40);
    window->resize(640, 380);
    window->selectNames(options->items);

    std::unique_ptr<WindowContextualClick> click;
    QAction* command = nullptr;
    QTimer::singleShot(500, [&] {
        std::string item = options->items.empty() ? std::string() : options->items.front();
        QPoint point = clickPoint(window, item);
        click = window->contextualClickAt(point);
        if (!click)
            return QApplication::exit(1);
        click->menu()->popup(window->itemList()->viewport()->mapToGlobal(point));
        QTimer::singleShot(300, [&] {
            openFirstSubmenu(click->menu());
            if (!options->pick.empty())
                command = highlight(click->menu(), QString::fromStdString(options->pick));
        });
    });
    QTimer::singleShot(1500, [&] {
        if (!savePicture(options->output))
            return QApplication::exit(1);
        if (options->pick.empty())
            return QApplication::exit(0);
        if (!command) {
            std::fprintf(stderr, "FinderSnapshot: the menu offers no \"%s\"\n",
                         options->pick.c_str());
            return QApplication::exit(1);
        }
        // As after a person's pick: the menu closes, the plug-in handles the command, the click
        // ends.
        click->menu()->close();
        picked = true;
        click->choose(command);
        click.reset();
    });
    int status = application.exec();
    click.reset();
    removeRefreshHandler();
    removeScriptingHandlers();
    windows.reset();
    return status;
}
