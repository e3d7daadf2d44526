// A matrix of radio cells: a container widget whose direct children are radio buttons, each
// with its `tag`. Choosing a cell by hand sends the matrix's action with the matrix as sender.
#pragma once

#include "Cocoa/NSButton.h"
#include "Cocoa/NSControl.h"

#include <QList>

class NSMatrix : public NSControl {
  public:
    // Nothing for a widget that holds no radio buttons.
    static NSMatrix* wrap(QObject* object);

    QList<NSButton*> cells() const;
    // Selects the cell without sending the action; NO when no cell has the tag.
    BOOL selectCellWithTag(NSInteger tag);
    // The selected cell's tag, -1 when none is selected.
    NSInteger selectedTag() const;
    NSButton* selectedCell() const;

  private:
    explicit NSMatrix(QWidget* widget);
};
