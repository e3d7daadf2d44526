// kio-menu-probe [--window FOLDER] [--trigger ID | --time N] ITEM...
//
// Makes the context menu of the items the way Dolphin does, through KIO's KFileItemActions
// with the file-item-action plug-ins it finds on the Qt plug-in path, in a window whose
// location bar (a KUrlNavigator) shows FOLDER. Prints Tondra's part of the menu as one JSON
// array in the form of `finder menu --json`, titles as the menu shows them; with --trigger,
// then triggers Tondra's command of that ID, as a click on it does. With --time, makes the menu
// N times instead, each time with a new KFileItemActions as a new click gets, and prints the
// median milliseconds that one took (the benchmark of the plug-in's cost per right-click).
//
// An ITEM starting with "/" is a local path; any other is a URL of a remote file, made without
// asking anyone about it. Exit status 0, 1 when the command to trigger is not in the menu, 2 for
// a command line not understood.
#include <KFileItem>
#include <KFileItemActions>
#include <KFileItemListProperties>
#include <KUrlNavigator>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <sys/stat.h>
#include <vector>

namespace {

struct ProbeLine {
    QString window;
    int trigger = 0;
    int timings = 0;
    QStringList items;
};

std::optional<ProbeLine> parseLine(const QStringList& arguments) {
    ProbeLine line;
    for (int index = 1; index < arguments.size(); ++index) {
        const QString& argument = arguments[index];
        bool isLast = index + 1 == arguments.size();
        if (argument == QLatin1String("--window") && !isLast)
            line.window = arguments[++index];
        else if (argument == QLatin1String("--trigger") && !isLast)
            line.trigger = arguments[++index].toInt();
        else if (argument == QLatin1String("--time") && !isLast)
            line.timings = arguments[++index].toInt();
        else
            line.items.append(argument);
    }
    if (line.items.isEmpty() || line.timings < 0 || (line.timings && line.trigger))
        return std::nullopt;
    return line;
}

KFileItem fileItem(const QString& item) {
    if (item.startsWith(QLatin1Char('/')))
        return KFileItem(QUrl::fromLocalFile(item));
    return KFileItem(QUrl(item), QStringLiteral("text/plain"), S_IFREG);
}

// A menu title shows "&&" for an ampersand and drops a lone one, which marks the shortcut key.
QString shownTitle(const QString& text) {
    QString shown;
    for (int index = 0; index < text.size(); ++index) {
        if (text[index] == QLatin1Char('&') && index + 1 < text.size())
            ++index;
        shown += text[index];
    }
    return shown;
}

bool isTondras(const QAction* action) {
    return action->objectName().startsWith(QLatin1String("tondra-"));
}

QJsonArray describe(const QList<QAction*>& actions) {
    QJsonArray entries;
    for (const QAction* action : actions) {
        if (action->isSeparator() || !isTondras(action))
            continue;
        QJsonObject entry{{QStringLiteral("title"), shownTitle(action->text())}};
        if (action->menu())
            entry.insert(QStringLiteral("submenu"), describe(action->menu()->actions()));
        else
            entry.insert(QStringLiteral("id"), action->data().toInt());
        entries.append(entry);
    }
    return entries;
}

QAction* findCommand(const QList<QAction*>& actions, int commandID) {
    for (QAction* action : actions) {
        if (!isTondras(action))
            continue;
        if (action->menu()) {
            if (QAction* inner = findCommand(action->menu()->actions(), commandID))
                return inner;
        } else if (action->data().toInt() == commandID) {
            return action;
        }
    }
    return nullptr;
}

// A right-click's menu: what KIO's file-item actions add to it for the items in the window.
void addFileItemActions(KFileItemActions& fileItemActions, const KFileItemList& items,
                        QWidget* window, QMenu* menu) {
    fileItemActions.setParentWidget(window);
    fileItemActions.setItemListProperties(KFileItemListProperties(items));
    fileItemActions.addActionsTo(menu, KFileItemActions::MenuActionSource::Plugins);
}

double medianMilliseconds(const KFileItemList& items, QWidget* window, int timings) {
    std::vector<double> milliseconds;
    for (int run = 0; run < timings; ++run) {
        QElapsedTimer timer;
        timer.start();
        {
            KFileItemActions fileItemActions;
            QMenu menu;
            addFileItemActions(fileItemActions, items, window, &menu);
        }
        milliseconds.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(milliseconds.begin(), milliseconds.end());
    return milliseconds[milliseconds.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    std::optional<ProbeLine> line = parseLine(QApplication::arguments());
    if (!line) {
        std::fputs("usage: kio-menu-probe [--window FOLDER] [--trigger ID | --time N] ITEM...\n",
                   stderr);
        return 2;
    }

    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    if (!line->window.isEmpty())
        layout->addWidget(new KUrlNavigator(nullptr, QUrl::fromLocalFile(line->window), &window));

    KFileItemList items;
    for (const QString& item : line->items)
        items.append(fileItem(item));
    if (line->timings) {
        std::printf("%.2f\n", medianMilliseconds(items, &window, line->timings));
        return 0;
    }
    KFileItemActions fileItemActions;
    QMenu menu;
    addFileItemActions(fileItemActions, items, &window, &menu);

    std::fputs(QJsonDocument(describe(menu.actions())).toJson(QJsonDocument::Compact).constData(),
               stdout);
    std::fputc('\n', stdout);
    if (!line->trigger)
        return 0;
    QAction* command = findCommand(menu.actions(), line->trigger);
    if (!command) {
        std::fprintf(stderr, "kio-menu-probe: no command %d in the menu\n", line->trigger);
        return 1;
    }
    command->trigger();
    return 0;
}
