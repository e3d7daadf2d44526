/*
 * Treats a widget with radio buttons as direct children as one control. The buttons are looked up
 * afresh on each query and wrapped as NSButton cells, whose tags and states answer for selection.
 * A click on a button present at construction sends the matrix's action.
 */
#include "Cocoa/NSMatrix.h"

#include "WidgetWrappers.h"

#include <QRadioButton>

namespace {

QList<QRadioButton*> radioButtonsOf(QObject* container) {
    return container->findChildren<QRadioButton*>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace

NSMatrix::NSMatrix(QWidget* widget) : NSControl(widget) {
    // Qt emits clicked for a user's click but not for setChecked. With widget as context, the
    // connection ends when the widget is destroyed.
    for (QRadioButton* radio : radioButtonsOf(widget))
        QObject::connect(radio, &QAbstractButton::clicked, widget, [this] { sendAction(); });
}

// A widget without direct radio buttons is no matrix and gives null, which callers can use as a
// test.
NSMatrix* NSMatrix::wrap(QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget || radioButtonsOf(widget).isEmpty())
        return nullptr;
    return WidgetWrappers::wrap<NSMatrix>(
        widget, [&] { return std::unique_ptr<NSMatrix>(new NSMatrix(widget)); });
}

QList<NSButton*> NSMatrix::cells() const {
    QList<NSButton*> cells;
    if (!widget())
        return cells;
    for (QRadioButton* radio : radioButtonsOf(widget()))
        if (NSButton* cell = NSButton::wrap(radio))
            cells.append(cell);
    return cells;
}

BOOL NSMatrix::selectCellWithTag(NSInteger tag) {
    for (NSButton* cell : cells()) {
        if (cell->tag() == tag) {
            cell->setState(NSOnState);
            return YES;
        }
    }
    return NO;
}

NSButton* NSMatrix::selectedCell() const {
    for (NSButton* cell : cells())
        if (cell->state() == NSOnState)
            return cell;
    return nullptr;
}

// Gives -1 when nothing is selected, which a selected cell tagged -1 would give as well.
NSInteger NSMatrix::selectedTag() const {
    NSButton* cell = selectedCell();
    return cell ? cell->tag() : -1;
}
