/*
 * Builds the JSON object that describes a window: its identity and modal state first, then what
 * its visible widgets show, then the details attached to the window. The widget walk sorts labels
 * and fields into texts, and buttons, check boxes and groups of radio buttons into lists of their
 * own. Names, tags and titles are reported in the form in which answers later refer to them.
 */
#include "AutomationDescription.h"

#include "Cocoa/NSApplication.h"
#include "Cocoa/NSWindow.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>
#include <QFileDialog>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVariant>

#include <unistd.h>

namespace {

qlonglong tagOf(const QObject* object) {
    return object->property("tag").toLongLong();
}

QString plainTitle(const QAbstractButton* button) {
    QString title = button->text();
    title.remove(u'&');
    return title;
}

QList<QRadioButton*> radioButtonsOf(QWidget* container) {
    return container->findChildren<QRadioButton*>(QString(), Qt::FindDirectChildrenOnly);
}

void describeContents(QWidget* window, QJsonObject& description) {
    QJsonArray texts;
    QJsonArray buttons;
    QJsonArray checkboxes;
    QJsonArray matrices;
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    // findChildren leaves out the window itself, which may hold radio buttons directly.
    widgets.prepend(window);
    for (QWidget* widget : widgets) {
        if (widget != window && !widget->isVisibleTo(window))
            continue;
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            if (!label->text().isEmpty())
                texts.append(label->text());
        } else if (auto* field = qobject_cast<QLineEdit*>(widget)) {
            // An empty field is still listed, unlike an empty label.
            texts.append(field->text());
        } else if (auto* checkbox = qobject_cast<QCheckBox*>(widget)) {
            checkboxes.append(QJsonObject{{"name", checkbox->objectName()},
                                          {"title", plainTitle(checkbox)},
                                          {"state", checkbox->isChecked() ? 1 : 0}});
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            // Check boxes were caught by the earlier branch; radio buttons are reported as cells
            // of their container instead.
            if (!qobject_cast<QRadioButton*>(button))
                buttons.append(QJsonObject{{"title", plainTitle(button)},
                                           {"tag", tagOf(button)},
                                           {"name", button->objectName()}});
        }
        // Any visible widget with radio buttons as direct children counts as a matrix, whatever
        // its class.
        QList<QRadioButton*> cells = radioButtonsOf(widget);
        if (cells.isEmpty())
            continue;
        QJsonArray cellList;
        // Stays -1 when no cell is checked.
        qlonglong selectedTag = -1;
        for (QRadioButton* cell : cells) {
            cellList.append(QJsonObject{{"title", plainTitle(cell)}, {"tag", tagOf(cell)}});
            if (cell->isChecked())
                selectedTag = tagOf(cell);
        }
        matrices.append(QJsonObject{
            {"name", widget->objectName()}, {"selectedTag", selectedTag}, {"cells", cellList}});
    }
    description["texts"] = texts;
    description["buttons"] = buttons;
    description["checkboxes"] = checkboxes;
    description["matrices"] = matrices;
}

} // namespace

QJsonObject AutomationDescription::describe(QWidget* window) {
    QJsonObject description;
    description["kind"] = qobject_cast<QDialog*>(window) ? "panel" : "window";
    description["title"] = window->windowTitle();
    description["name"] = window->objectName();
    NSWindow* modal = NSApp ? NSApp->modalWindow() : nullptr;
    description["modal"] = modal && modal->widget() == window;
    description["pid"] = qlonglong(getpid());
    // A file dialog's inner widgets are left out, so its description has no "texts" unless the
    // details supply them; readers of that key then get an empty array.
    if (!qobject_cast<QFileDialog*>(window))
        describeContents(window, description);
    QJsonObject details = window->property("NSAutomationDetails").toJsonObject();
    // Copied last, so a detail replaces a general field of the same name: a "kind" given there
    // wins over "panel" or "window".
    for (auto it = details.begin(); it != details.end(); ++it)
        description[it.key()] = it.value();
    return description;
}
